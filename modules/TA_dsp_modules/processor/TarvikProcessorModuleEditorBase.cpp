// Binds developer-editor controls to properties of the edited module's tree and lays them out.
// Each bind makes the control's Value refer to a property Value of the editor's tree handle, so
// the control and the module read and write the same property.
TarvikProcessorModuleEditorBase::TarvikProcessorModuleEditorBase (TarvikProcessorModuleBase& moduleToEdit)
    : juce::AudioProcessorEditor (moduleToEdit),
      module (moduleToEdit),
      moduleTree (moduleToEdit.moduleTree)
{
}

TarvikProcessorModuleEditorBase::~TarvikProcessorModuleEditorBase() = default;

juce::Value TarvikProcessorModuleEditorBase::getTreeValue (const juce::Identifier& property)
{
    // The false argument asks for asynchronous updates: a change made to the tree elsewhere
    // reaches a bound control on a later message-thread callback, not inside the setProperty call.
    return moduleTree.getPropertyAsValue (property, nullptr, false);
}

void TarvikProcessorModuleEditorBase::bindToTree (juce::Slider& slider, const juce::Identifier& property)
{
    slider.getValueObject().referTo (getTreeValue (property));
}

void TarvikProcessorModuleEditorBase::bindToTree (juce::Button& button, const juce::Identifier& property)
{
    button.getToggleStateValue().referTo (getTreeValue (property));
}

void TarvikProcessorModuleEditorBase::bindToTree (juce::ComboBox& comboBox, const juce::Identifier& property)
{
    comboBox.getSelectedIdAsValue().referTo (getTreeValue (property));
}

void TarvikProcessorModuleEditorBase::applyRange (juce::Slider& slider, const TreeSliderRow& row)
{
    slider.setNormalisableRange ({ row.start, row.end, row.interval, row.skew });
    slider.setDoubleClickReturnValue (true, row.resetValue);
}

void TarvikProcessorModuleEditorBase::addLinearRow (juce::Label& label, juce::Slider& slider, const TreeSliderRow& row,
                                                    juce::LookAndFeel& lookAndFeel)
{
    addAndMakeVisible (label);
    label.setText (row.text, juce::dontSendNotification);

    addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
    applyRange (slider, row);
    // The range is applied before binding, so the tree's value is clamped and snapped to this
    // row's range as soon as the binding is made.
    bindToTree (slider, row.property);

    label.setLookAndFeel (&lookAndFeel);
    slider.setLookAndFeel (&lookAndFeel);
}

void TarvikProcessorModuleEditorBase::layOutChildrenAsRows()
{
    constexpr int rowWidth = 200;
    constexpr int rowHeight = 40;

    const auto numChildren = getNumChildComponents();
    // Example: a 400 x 300 editor with three children gives x = 100 and y0 = (300 - 120) / 2 = 90,
    // with rows at y 90, 130 and 170. When the rows are taller than the editor, y0 goes negative
    // and the column overflows both edges evenly.
    const auto x = (getWidth() - rowWidth) / 2;
    const auto y0 = (getHeight() - rowHeight * numChildren) / 2;

    for (int i = 0; i < numChildren; ++i)
        getChildComponent (i)->setBounds (x, y0 + rowHeight * i, rowWidth, rowHeight);
}

void TarvikProcessorModuleEditorBase::releaseLookAndFeelOfChildren()
{
    // Clears every child, including any that never had this look-and-feel set.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}
