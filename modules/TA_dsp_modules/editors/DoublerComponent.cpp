/*
 * Builds and lays out the doubler editor. The constructor creates each label and control through
 * three helpers: tree-backed knobs and toggles are bound with bindToTree, and Amount and Depth are
 * linked to their parameters through attachments. It then sets the size, which runs resized().
 * resized() splits the area into three columns over a bottom strip of modulation knobs. paint()
 * draws its frames from the children's resulting positions, so it relies on the layout having run.
 * One LookAndFeel_V4 member is set on the component and its controls, and the destructor detaches
 * it again.
 */
namespace ta
{
// The attachments are built here, before the knobs are styled; this relies on amountKnob and
// depthKnob being declared before their attachments in the class, so each slider exists when its
// attachment connects to it.
DoublerComponent::DoublerComponent (TarvikProcessorModuleBase& moduleToEdit, juce::AudioParameterFloat& amount,
                                    juce::AudioParameterFloat& depth)
    : TarvikProcessorModuleEditorBase (moduleToEdit),
      amountAttachment (amount, amountKnob, nullptr),
      depthAttachment (depth, depthKnob, nullptr)
{
    using D = DoublerProcessor;

    // Pitches in cents, the wet trim in dB; the module defines the other units.
    addTreeKnob (pitchLeftLabel, pitchLeftKnob, { "Pitch Left Cents", D::pitchLeftId, -100.0, 100.0, 0.01, 1.0, 0.0 });
    addTreeKnob (pitchRightLabel, pitchRightKnob, { "Pitch Right Cents", D::pitchRightId, -100.0, 100.0, 0.01, 1.0, 0.0 });
    addTreeKnob (pitchMaxLabel, pitchMaxKnob, { "Pitch Max Cents", D::pitchMaxId, 12.0, 20.0, 0.01, 1.0, 18.0 });
    addTreeKnob (delayRampTimeLabel, delayRampTimeKnob, { "Delay Ramp Time", D::delayRampTimeId, 3.0, 50.0, 0.01, 1.0, 30.0 });
    addTreeKnob (delayLeftLabel, delayLeftKnob, { "Delay Left", D::delayLeftId, 0.0, 30.0, 0.01, 1.0, 0.0 });
    addTreeKnob (delayRightLabel, delayRightKnob, { "Delay Right", D::delayRightId, 0.0, 30.0, 0.01, 1.0, 0.0 });
    addTreeKnob (panLeftLabel, panLeftKnob, { "Pan Left", D::panLeftId, -1.0, 1.0, 0.1, 1.0, -1.0 });
    addTreeKnob (panRightLabel, panRightKnob, { "Pan Right", D::panRightId, -1.0, 1.0, 0.1, 1.0, 1.0 });
    addTreeKnob (wetTrimLabel, wetTrimKnob, { "Wet Trim", D::wetTrimDBId, -12.0, 0.0, 0.1, 1.0, 0.0 });
    addTreeKnob (wetGainLabel, wetGainKnob, { "Wet Gain", D::wetGainId, 0.0, 1.0, 0.01, 1.0, 0.5 });
    addTreeKnob (dryGainLabel, dryGainKnob, { "Dry Gain", D::dryGainId, 0.0, 1.0, 0.01, 1.0, 0.0 });
    addTreeToggle (muteLeftLabel, muteLeftToggle, "Mute L", D::mute1Id);
    addTreeToggle (muteLeftHalfLabel, muteLeftHalfToggle, "Mute L 0.5", D::mute1_05Id);
    addTreeToggle (muteRightLabel, muteRightToggle, "Mute R", D::mute2Id);
    addTreeToggle (muteRightHalfLabel, muteRightHalfToggle, "Mute R 0.5", D::mute2_05Id);
    addTreeToggle (bypassPitchersLabel, bypassPitchersToggle, "Bypass Pitchers", D::bypassPitchersId);
    addTreeToggle (bypassModulatorsLabel, bypassModulatorsToggle, "Bypass Modulators", D::bypassModulatorsId);
    addTreeKnob (modDepthLabel, modDepthKnob, { "Mod Depth", D::modDepthId, 0.0, 1.0, 0.01, 1.0, 0.0 });
    addTreeKnob (modStartLabel, modStartKnob, { "Mod Start", D::modDepthStartId, 0.0, 1.0, 0.01, 1.0, 0.5 });
    addTreeKnob (modMaxLabel, modMaxKnob, { "Mod Max", D::modDepthMaxId, 0.0, 1.0, 0.01, 1.0, 1.0 });
    addTreeKnob (modMaxDelayLabel, modMaxDelayKnob, { "Mod Max Delay", D::modMaxDelayLengthId, 5.0, 50.0, 0.1, 1.0, 10.0 });
    addTreeKnob (modLfoFreqLabel, modLfoFreqKnob, { "Mod LFO Freq", D::modLfoFreqId, 0.01, 0.5, 0.01, 1.0, 0.05 });
    addTreeKnob (allPassFreqLabel, allPassFreqKnob, { "Allpass Freq", D::allPassFreqId, 100.0, 10000.0, 1.0, 1.0, 1000.0 });
    addTreeToggle (bypassAllPassLabel, bypassAllPassToggle, "Bypass Allpass", D::bypassAllPassId);
    // Set after addTreeKnob so it replaces whatever skew applyRange gave, putting 1000 Hz at half
    // the knob's travel.
    allPassFreqKnob.setSkewFactorFromMidPoint (1000.0);
    addTreeToggle (polarityLabel, polarityToggle, "Polarity", D::polarityId);

    // What the module sets on its own: shown, never moved from here.
    for (auto* knob : { &pitchLeftKnob, &pitchRightKnob, &panLeftKnob, &panRightKnob, &wetGainKnob, &modDepthKnob })
        knob->setEnabled (false);

    // These two skip applyRange and bindToTree; their values come only from the attachments made
    // in the initialiser list.
    addParameterKnob (amountLabel, amountKnob, "Amount");
    addParameterKnob (depthLabel, depthKnob, "Depth");

    addAndMakeVisible (windowLabel);
    windowLabel.setText ("Window", juce::dontSendNotification);
    windowLabel.setJustificationType (juce::Justification::centred);
    windowLabel.attachToComponent (&windowComboBox, false);
    addAndMakeVisible (windowComboBox);
    // Item IDs start at 1 because a ComboBox uses 0 for no selection.
    windowComboBox.addItem ("Hann", 1);
    windowComboBox.addItem ("Welch", 2);
    windowComboBox.addItem ("Sine", 3);
    bindToTree (windowComboBox, D::windowId);
    windowComboBox.setLookAndFeel (&lookAndFeel);
    // The component's own look-and-feel also covers children not given one, such as the labels.
    setLookAndFeel (&lookAndFeel);

    // Setting the size triggers resized(), which places every child whose positions paint() then
    // reads.
    setSize (700, 810);
}

DoublerComponent::~DoublerComponent()
{
    // Both run before the lookAndFeel member is destroyed, since members outlive this body and no
    // component may keep pointing at a deleted look-and-feel.
    releaseLookAndFeelOfChildren();
    setLookAndFeel (nullptr);
}

void DoublerComponent::addTreeKnob (juce::Label& label, juce::Slider& knob, const TreeSliderRow& row)
{
    addAndMakeVisible (label);
    label.setText (row.text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    // false places the label above the knob; addTreeToggle passes true to put it on the left.
    label.attachToComponent (&knob, false);

    addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    applyRange (knob, row);
    bindToTree (knob, row.property);
    knob.setLookAndFeel (&lookAndFeel);
}

void DoublerComponent::addTreeToggle (juce::Label& label, juce::ToggleButton& toggle, const char* text, const juce::Identifier& property)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.attachToComponent (&toggle, true);

    addAndMakeVisible (toggle);
    toggle.setClickingTogglesState (true);
    bindToTree (toggle, property);
    toggle.setLookAndFeel (&lookAndFeel);
}

void DoublerComponent::addParameterKnob (juce::Label& label, juce::Slider& knob, const char* text)
{
    // Range, value text and reset value come from the parameter through the attachment.
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.attachToComponent (&knob, false);

    addAndMakeVisible (knob);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);
    knob.setLookAndFeel (&lookAndFeel);
}

void DoublerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const auto w = getWidth();
    const auto h = getHeight();
    const auto leftColumnWidth = juce::jmin (w, w / 3);
    const auto middleColumnWidth = juce::jmin (w - leftColumnWidth, w / 3);

    // The frames follow the children, wherever the layout put them.
    g.setColour (juce::Colours::green.darker (0.4f));
    // Frames the Amount and Depth column, starting 10 pixels above the Amount label.
    g.drawRect (juce::Rectangle<int> (leftColumnWidth, amountLabel.getY() - 10, middleColumnWidth, depthKnob.getBottom() + 20), 2);

    g.setColour (juce::Colours::blue.darker (0.4f));
    // At 135 pixels it is taller than the 106-pixel strip resized() gives the modulation knobs,
    // leaving room for the labels attached above them.
    g.drawRect (getLocalBounds().removeFromBottom (juce::jmin (h, 135)), 1);

    g.setColour (juce::Colours::purple.darker (0.4f));
    // Spans from the Allpass label to 8 pixels short of the bypass toggle's right edge, and down
    // to 8 pixels below the frequency knob.
    g.drawRect (juce::Rectangle<int> (allPassFreqLabel.getX(), allPassFreqLabel.getY(),
                                      bypassAllPassToggle.getRight() - allPassFreqLabel.getX() - 8,
                                      allPassFreqKnob.getBottom() - allPassFreqLabel.getY() + 8),
                1);
}

void DoublerComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto centred = [] (juce::Component& c, juce::Rectangle<int> cell, int width, int height)
    {
        c.setBounds (cell.withSizeKeepingCentre (width, height));
    };

    auto area = getLocalBounds();
    // At 700 x 810 the bottom strip is 106 high and the columns above it 704; left and middle take
    // 233 each and the right the remaining 234.
    auto bottom = area.removeFromBottom (juce::jmin (h, 106));

    const auto leftWidth = juce::jmin (w, w / 3);
    auto left = area.removeFromLeft (leftWidth);
    auto middle = area.removeFromLeft (juce::jmin (w - leftWidth, w / 3));
    auto right = area;

    centred (pitchLeftKnob, left.removeFromTop (160), 100, 100);
    centred (delayLeftKnob, left.removeFromTop (140), 80, 80);
    centred (panLeftKnob, left.removeFromTop (140), 80, 80);
    // The left column's stack totals 160 + 140 + 140 + 4 x 40 = 600, leaving 104 pixels at 810
    // high for pitch max and the window box.
    for (auto* toggle : { &muteLeftToggle, &muteLeftHalfToggle, &bypassPitchersToggle, &bypassModulatorsToggle })
        centred (*toggle, left.removeFromTop (40), 40, 40);
    {
        // Both cells come from the same remainder, so they sit side by side: pitch max in its
        // right-most 80 pixels, the window box in its left-most 120.
        auto pitchMaxCell = left.withTrimmedLeft (left.getWidth() - juce::jmin (left.getWidth(), 80));
        centred (pitchMaxKnob, pitchMaxCell.removeFromTop (juce::jmin (left.getHeight(), 60)), 80, 80);
        auto windowCell = left.withWidth (juce::jmin (left.getWidth(), 120));
        centred (windowComboBox, windowCell.removeFromTop (juce::jmin (left.getHeight(), 65)), 80, 40);
    }

    centred (pitchRightKnob, right.removeFromTop (160), 100, 100);
    centred (delayRightKnob, right.removeFromTop (140), 80, 80);
    centred (panRightKnob, right.removeFromTop (140), 80, 80);
    centred (muteRightToggle, right.removeFromTop (40), 40, 40);
    centred (muteRightHalfToggle, right.removeFromTop (40), 40, 40);
    // The all-pass knob takes the left 100 pixels at full remaining height; the next 100 are
    // skipped, and the two toggles stack in what is left, 20 below the mutes.
    centred (allPassFreqKnob, right.removeFromLeft (juce::jmin (right.getWidth(), 100)), 100, 100);
    right.removeFromLeft (juce::jmin (right.getWidth(), 100));
    right.removeFromTop (20);
    centred (bypassAllPassToggle, right.removeFromTop (40), 40, 40);
    centred (polarityToggle, right.removeFromTop (40), 40, 40);

    // 30 + 160 + 220 leaves 294 of the 704 in the middle, split into two half-width columns
    // holding rows of 130 and 120.
    middle.removeFromTop (30);
    centred (amountKnob, middle.removeFromTop (160), 120, 120);
    centred (depthKnob, middle.removeFromTop (220), 100, 100);
    auto middleLeft = middle.removeFromLeft (middle.getWidth() / 2);
    auto middleRight = middle;
    centred (delayRampTimeKnob, middleLeft.removeFromTop (130), 100, 100);
    centred (wetTrimKnob, middleRight.removeFromTop (130), 100, 100);
    centred (dryGainKnob, middleLeft.removeFromTop (120), 100, 100);
    centred (wetGainKnob, middleRight.removeFromTop (120), 100, 100);

    // Each takes min(strip width, w/5), which is 140 pixels at 700 wide, and modLfoFreq gets the
    // rest, also 140.
    for (auto* knob : { &modDepthKnob, &modStartKnob, &modMaxKnob, &modMaxDelayKnob })
        centred (*knob, bottom.removeFromLeft (juce::jmin (bottom.getWidth(), w / 5)), 100, 100);
    centred (modLfoFreqKnob, bottom, 100, 100);
}
} // namespace ta
