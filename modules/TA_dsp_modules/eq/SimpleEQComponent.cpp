/*
 * Builds the EQ's developer editor: nineteen rotary knobs and seven "On" toggles, each tied by
 * bindToTree to a property of the module's tree. The constructor describes every knob as a row of
 * range, step, skew and reset value and hands it to addKnob. It then binds each band's toggle to
 * that band's on property. resized lays the controls out by band column and uses bandKnobs to find
 * each band's knobs in the flat knobs array.
 */
namespace ta
{
namespace SimpleEQComponentRanges
{
    // The skew that puts `centre` at the middle of a knob's travel.
    double skewFor (double start, double end, double centre)
    {
        // Solves proportion^skew = 0.5 at the centre. For 20 to 1000 Hz with centre 250 the ratio
        // is 0.2347, giving a skew of 0.478. It needs start < centre < end; otherwise the
        // logarithm of 0, or of a ratio of 1 or more, gives no usable skew.
        return std::log (0.5) / std::log ((centre - start) / (end - start));
    }
} // namespace SimpleEQComponentRanges

// These are indices into rows and knobs for each band. For example, the low shelf's frequency,
// gain and Q are rows 2, 3 and 4; -1 marks the missing gain knob of each cut band.
const std::array<SimpleEQComponent::BandKnobs, SimpleEQProcessor::numBands> SimpleEQComponent::bandKnobs { {
    { 0, -1, 1 },
    { 2, 3, 4 },
    { 5, 6, 7 },
    { 8, 9, 10 },
    { 11, 12, 13 },
    { 14, 15, 16 },
    { 17, -1, 18 },
} };

SimpleEQComponent::SimpleEQComponent (TarvikProcessorModuleBase& moduleToEdit)
    : TarvikProcessorModuleEditorBase (moduleToEdit)
{
    using EQ = SimpleEQProcessor;
    using SimpleEQComponentRanges::skewFor;

    // Frequencies in Hz, gains in dB; the reset values are the module's own defaults. The peak
    // bands' Q grid starts at 0.025, so their Q of 1 lands on 1.005.
    const auto frequency = [] (const char* text, const juce::Identifier& id, double start, double end, double centre, double reset)
    {
        // Frequencies step in 1 Hz. The low cut's range of 0 to 500 with centre 150 gets a skew of
        // about 0.576.
        return TreeSliderRow { text, id, start, end, 1.0, skewFor (start, end, centre), reset };
    };
    const auto gain = [] (const char* text, const juce::Identifier& id)
    {
        // Gains run linearly from -12 to +12 dB in 0.1 dB steps and reset to 0 dB.
        return TreeSliderRow { text, id, -12.0, 12.0, 0.1, 1.0, 0.0 };
    };
    const auto q = [] (const char* text, const juce::Identifier& id, double start, double end)
    {
        // Each Q range puts 1 at mid travel and resets to 1. For 0.3 to 3.0 the skew is about
        // 0.513.
        return TreeSliderRow { text, id, start, end, 0.01, skewFor (start, end, 1.0), 1.0 };
    };

    // The order here must match bandKnobs, because knob i takes row i.
    const std::array<TreeSliderRow, numKnobs> rows { {
        frequency ("Low Cut Freq", EQ::lowCutFreqId, 0.0, 500.0, 150.0, 0.0),
        q ("Low Cut Q", EQ::lowCutQId, 0.3, 3.0),
        frequency ("Low Shelf Freq", EQ::lowShelfFreqId, 20.0, 1000.0, 250.0, 200.0),
        gain ("Low Shelf Gain", EQ::lowShelfGainId),
        q ("Low Shelf Q", EQ::lowShelfQId, 0.18, 5.65),
        frequency ("Low Mid Peak Freq", EQ::lowMidPeakFreqId, 20.0, 20000.0, 1000.0, 500.0),
        gain ("Low Mid Peak Gain", EQ::lowMidPeakGainId),
        q ("Low Mid Peak Q", EQ::lowMidPeakQId, 0.025, 40.0),
        frequency ("Mid Mid Peak Freq", EQ::midMidPeakFreqId, 20.0, 20000.0, 1000.0, 1000.0),
        gain ("Mid Mid Peak Gain", EQ::midMidPeakGainId),
        q ("Mid Mid Peak Q", EQ::midMidPeakQId, 0.025, 40.0),
        frequency ("High Mid Peak Freq", EQ::highMidPeakFreqId, 20.0, 20000.0, 1000.0, 4000.0),
        gain ("High Mid Peak Gain", EQ::highMidPeakGainId),
        q ("High Mid Peak Q", EQ::highMidPeakQId, 0.025, 40.0),
        frequency ("High Shelf Freq", EQ::highShelfFreqId, 1000.0, 22000.0, 5000.0, 8000.0),
        gain ("High Shelf Gain", EQ::highShelfGainId),
        q ("High Shelf Q", EQ::highShelfQId, 0.18, 5.65),
        frequency ("High Cut Freq", EQ::highCutFreqId, 1000.0, 22000.0, 10000.0, 22000.0),
        q ("High Cut Q", EQ::highCutQId, 0.3, 3.0),
    } };

    for (size_t i = 0; i < rows.size(); ++i)
        addKnob (knobs[i], rows[i]);

    const auto& ids = EQ::getBandIds();
    // getBandIds lists the bands in the same column order, so toggle i binds to band i's on
    // property.
    for (size_t band = 0; band < toggles.size(); ++band)
        addToggle (toggles[band], ids[band].on);

    setSize (1000, 600);
}

SimpleEQComponent::~SimpleEQComponent()
{
    releaseLookAndFeelOfChildren();
}

void SimpleEQComponent::addKnob (Knob& knob, const TreeSliderRow& row)
{
    addAndMakeVisible (knob.label);
    knob.label.setText (row.text, juce::dontSendNotification);

    addAndMakeVisible (knob.slider);
    knob.slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    applyRange (knob.slider, row);
    bindToTree (knob.slider, row.property);

    // false puts the label above the knob rather than to its left.
    knob.label.attachToComponent (&knob.slider, false);
    knob.label.setLookAndFeel (&lookAndFeel);
    knob.slider.setLookAndFeel (&lookAndFeel);
}

void SimpleEQComponent::addToggle (Toggle& toggle, const juce::Identifier& property)
{
    addAndMakeVisible (toggle.label);
    toggle.label.setText ("On", juce::dontSendNotification);
    toggle.label.setJustificationType (juce::Justification::left);
    // true puts the "On" label to the left of the button.
    toggle.label.attachToComponent (&toggle.button, true);

    addAndMakeVisible (toggle.button);
    toggle.button.setClickingTogglesState (true);
    bindToTree (toggle.button, property);

    toggle.label.setLookAndFeel (&lookAndFeel);
    toggle.button.setLookAndFeel (&lookAndFeel);
}

void SimpleEQComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void SimpleEQComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // At 1000 by 600 the columns are 125 px apart after a 62 px margin. Gains sit at y 66,
    // frequencies at 266 and Qs at 466, so band 6's Q knob spans x 812 to 913.
    const auto columnPitch = w / 8;
    const auto margin = w / 16;
    const auto top = h / 9;
    const auto rowPitch = h / 3;

    for (int band = 0; band < (int) bandKnobs.size(); ++band)
    {
        const auto& k = bandKnobs[(size_t) band];
        const auto x = margin + band * columnPitch;

        // The cut bands have no gain knob and leave their top-row slot empty.
        if (k.gain >= 0)
            knobs[(size_t) k.gain].slider.setBounds (x, top, columnPitch - 10, columnPitch - 10);

        toggles[(size_t) band].button.setBounds ((band + 1) * columnPitch - 20, top + rowPitch - 65, columnPitch - 20, 50);
        knobs[(size_t) k.frequency].slider.setBounds (x, top + rowPitch, columnPitch - 20, columnPitch - 20);
        knobs[(size_t) k.q].slider.setBounds (x, top + 2 * rowPitch, columnPitch - 24, columnPitch - 24);
    }
}
} // namespace ta
