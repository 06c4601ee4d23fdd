namespace ta
{
namespace SimpleEQComponentLayout
{
    const std::array<const char*, SimpleEQProcessor::numBands> bandNames {
        "Low Cut", "Low Shelf", "Low-Mid Peak", "Mid Peak", "High-Mid Peak", "High Shelf", "High Cut"
    };

    constexpr int rowHeight = 28;
    constexpr int nameWidth = 100;
    constexpr int labelWidth = 36;
    constexpr int toggleWidth = 50;
} // namespace SimpleEQComponentLayout

SimpleEQComponent::SimpleEQComponent (TarvikProcessorModuleBase& module)
    : juce::AudioProcessorEditor (module)
{
    if (auto* eq = dynamic_cast<SimpleEQProcessor*> (&module))
        moduleTree = eq->getModuleTree();

    const auto& ids = SimpleEQProcessor::getBandIds();

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.hasGain = ids[i].gain.isValid();
        band.name.setText (SimpleEQComponentLayout::bandNames[i], juce::dontSendNotification);
        addAndMakeVisible (band.name);

        const auto setUp = [this] (juce::Slider& slider, juce::Label& label, double min, double max, double step,
                                   const juce::Identifier& id)
        {
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
            slider.setRange (min, max, step);
            slider.getValueObject().referTo (moduleTree.getPropertyAsValue (id, nullptr));
            addAndMakeVisible (slider);
            addAndMakeVisible (label);
        };

        setUp (band.frequency, band.frequencyLabel, 0.0, 22000.0, 1.0, ids[i].frequency);
        band.frequency.setSkewFactorFromMidPoint (1000.0);
        if (band.hasGain)
            setUp (band.gain, band.gainLabel, -24.0, 24.0, 0.1, ids[i].gain);
        setUp (band.q, band.qLabel, 0.1, 10.0, 0.01, ids[i].q);

        band.on.getToggleStateValue().referTo (moduleTree.getPropertyAsValue (ids[i].on, nullptr));
        addAndMakeVisible (band.on);
    }

    setResizable (true, false);
    setSize (900, SimpleEQComponentLayout::rowHeight * (int) bands.size() + 16);
}

SimpleEQComponent::~SimpleEQComponent() = default;

void SimpleEQComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void SimpleEQComponent::resized()
{
    auto area = getLocalBounds().reduced (8);

    for (auto& band : bands)
    {
        auto row = area.removeFromTop (SimpleEQComponentLayout::rowHeight);
        band.name.setBounds (row.removeFromLeft (SimpleEQComponentLayout::nameWidth));
        band.on.setBounds (row.removeFromRight (SimpleEQComponentLayout::toggleWidth));

        const auto columnWidth = row.getWidth() / 3;
        const auto place = [] (juce::Rectangle<int> column, juce::Label& label, juce::Slider& slider)
        {
            label.setBounds (column.removeFromLeft (SimpleEQComponentLayout::labelWidth));
            slider.setBounds (column);
        };

        place (row.removeFromLeft (columnWidth), band.frequencyLabel, band.frequency);
        auto gainColumn = row.removeFromLeft (columnWidth);
        if (band.hasGain)
            place (gainColumn, band.gainLabel, band.gain);
        place (row, band.qLabel, band.q);
    }
}
} // namespace ta
