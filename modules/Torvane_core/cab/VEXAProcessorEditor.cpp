VEXAProcessorEditor::VEXAProcessorEditor (TarvikProcessorModuleBase& module)
    : juce::AudioProcessorEditor (module)
{
    if (auto* vexa = dynamic_cast<VEXA1Processor*> (&module))
        moduleTree = vexa->getModuleTree();

    const auto setUp = [this] (LabelledSlider& control, const juce::String& text, const juce::Identifier& id,
                               double min, double max, double step, double defaultValue)
    {
        control.label.setText (text, juce::dontSendNotification);
        control.slider.setRange (min, max, step);
        control.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
        control.slider.setDoubleClickReturnValue (true, defaultValue);
        control.slider.getValueObject().referTo (moduleTree.getPropertyAsValue (id, nullptr));
        addAndMakeVisible (control.label);
        addAndMakeVisible (control.slider);
    };

    setUp (drive, "Drive", VEXA1Processor::vexaDriveId, 0.0, 30.0, 0.01, 20.0);
    setUp (amount, "Amount", VEXA1Processor::vexaAmountId, 0.0, 1.0, 0.01, 0.4);
    setUp (outBoost, "Out Boost", VEXA1Processor::vexaOutBoostId, -6.0, 6.0, 0.1, 0.0);

    if (module.bypassParameter != nullptr)
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (*module.bypassParameter, bypassToggle);
    addAndMakeVisible (bypassToggle);

    setResizable (true, false);
    setSize (400, 300);
}

VEXAProcessorEditor::~VEXAProcessorEditor() = default;

void VEXAProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void VEXAProcessorEditor::resized()
{
    auto area = getLocalBounds().reduced (10);

    for (auto* control : { &drive, &amount, &outBoost })
    {
        auto row = area.removeFromTop (30);
        control->label.setBounds (row.removeFromLeft (80));
        control->slider.setBounds (row);
        area.removeFromTop (6);
    }

    bypassToggle.setBounds (area.removeFromTop (26).removeFromLeft (120));
}
