namespace
{
constexpr int ampEditorRowHeight = 32;
constexpr int ampEditorLabelWidth = 110;
} // namespace

AmpProcessorEditor::AmpProcessorEditor (TarvikProcessorModuleBase& module)
    : juce::AudioProcessorEditor (module)
{
    if (auto* amp = dynamic_cast<AmpProcessor*> (&module))
        moduleTree = amp->getModuleTree();

    const std::array<std::pair<const char*, juce::Identifier>, 3> bindings { {
        { "Clipper Input", AmpProcessor::ampClipperInId },
        { "Clipper Output", AmpProcessor::ampClipperOutId },
        { "Amp Output", AmpProcessor::ampDspOutId },
    } };

    for (size_t i = 0; i < controls.size(); ++i)
    {
        auto& c = controls[i];
        c.label.setText (bindings[i].first, juce::dontSendNotification);
        c.label.attachToComponent (&c.slider, true);
        c.slider.setSliderStyle (juce::Slider::LinearHorizontal);
        c.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
        c.slider.setRange (-6.0, 6.0, 0.1);
        c.slider.setDoubleClickReturnValue (true, 0.0);
        c.slider.setTextValueSuffix (" dB");
        c.slider.getValueObject().referTo (moduleTree.getPropertyAsValue (bindings[i].second, nullptr));
        addAndMakeVisible (c.slider);
        addAndMakeVisible (c.label);
    }

    setResizable (true, false);
    setSize (400, ampEditorRowHeight * (int) controls.size() + 16);
}

AmpProcessorEditor::~AmpProcessorEditor() = default;

void AmpProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AmpProcessorEditor::resized()
{
    auto area = getLocalBounds().reduced (8);
    for (auto& c : controls)
        c.slider.setBounds (area.removeFromTop (ampEditorRowHeight).withTrimmedLeft (ampEditorLabelWidth));
}
