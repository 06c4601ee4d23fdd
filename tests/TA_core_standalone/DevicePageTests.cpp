// The device selector and the device panel of the standalone "Input"/"Output" page, on fake
// device types.
#include "StandaloneTestSupport.h"

#include "GuiTestHelpers.h"

namespace
{
using namespace ta::test;

// Holds a device manager fed with fake device types, the selector under test, and a look-and-feel.
// Because `lookAndFeel` is declared after `selector`, it is destroyed first, so `TearDown`
// detaches and destroys the selector before that happens.
struct DevicePageFixture : ::testing::Test
{
    juce::AudioDeviceManager manager;
    std::unique_ptr<TADeviceSelector> selector;
    juce::LookAndFeel_V4 lookAndFeel;

    // Layout numbers copied into every selector so expected pixel bounds can be computed here. For
    // example, a 14-pixel label centred in a 20-pixel row sits (20 - 14) / 2 = 3 pixels below the
    // row's top.
    static constexpr float rowHeight = 20.0f, labelHeight = 14.0f, labelWidth = 150.0f, controlX = 160.0f, labelX = 5.0f,
                           rowGap = 8.0f;

    // `separate` false makes the fake type report that inputs and outputs are not chosen
    // separately, which the single-device-box test relies on.
    void addType (const juce::String& name, std::vector<FakeDeviceSpec> devices, bool separate = true)
    {
        manager.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> (name, std::move (devices), separate));
    }

    // Opens the first device of the first type with the given input channels.
    void open (juce::BigInteger inputs = channels ({ 0 }))
    {
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        // Without this flag the manager would pick default inputs and ignore the mask passed in.
        setup.useDefaultInputChannels = false;
        setup.inputChannels = inputs;
        // Asks for 2 inputs and 2 outputs; an empty error string means the device opened.
        ASSERT_TRUE (manager.initialise (2, 2, nullptr, true, {}, &setup).isEmpty());
    }

    TADeviceSelector& makeSelector (int maxIns = 2, int maxOuts = 2)
    {
        // Destroys any previous selector before the new one is constructed, so only one selector
        // is attached to the manager at a time.
        selector.reset();
        // The 0/max pairs are the minimum and maximum input and output channel counts; the four
        // false flags leave out the MIDI rows and the other optional parts.
        selector = std::make_unique<TAAudioDeviceSelectorComponent> (manager, 0, maxIns, 0, maxOuts, false, false, false, false);
        selector->setLookAndFeel (&lookAndFeel);
        selector->rowHeight = rowHeight;
        selector->labelHeight = labelHeight;
        selector->labelWidth = labelWidth;
        selector->controlX = controlX;
        selector->labelX = labelX;
        selector->rowGap = rowGap;
        // Bounds are set last so the layout runs with the fields assigned above.
        selector->setBoundsFloat (0.0f, 0.0f, 600.0f, 500.0f);
        return *selector;
    }

    // Precondition: `makeSelector` has run and the selector has built its panel.
    AudioDeviceSettingsPanel& panel() { return *selector->audioDeviceSettingsComp; }

    void TearDown() override
    {
        // A test may never have made a selector.
        if (selector != nullptr)
            selector->setLookAndFeel (nullptr);
        selector.reset();
        // Lets messages posted while the components were alive run before the next test starts.
        dispatchPendingMessages();
    }
};

// Item texts in index order, including any "none" entry.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i));
    return texts;
}

TEST_F (DevicePageFixture, TheTypeRowAppearsOnlyWithMoreThanOneDeviceType)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2) });
    open();
    auto& one = makeSelector();
    EXPECT_EQ (one.deviceTypeDropDown, nullptr);
    EXPECT_EQ (one.deviceTypeDropDownLabel, nullptr);
    ASSERT_NE (one.audioDeviceSettingsComp, nullptr);
    // With a single type there is no type row, and the panel starts at the top and spans the full
    // 600-pixel width.
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 600, panel().getHeight()));

    addType ("JACK", { makeFakeDevice ("system", 2, 2) });
    auto& two = makeSelector();
    ASSERT_NE (two.deviceTypeDropDown, nullptr);
    EXPECT_EQ (itemTexts (*two.deviceTypeDropDown), juce::StringArray ({ "ALSA", "JACK" }));
    EXPECT_EQ (two.deviceTypeDropDown->getText(), "ALSA");
    // The width comes from the selector's layout: 600 * 0.515 * 0.6 = 185.4, truncated to 185.
    EXPECT_EQ (two.deviceTypeDropDown->getBounds(), juce::Rectangle<int> ((int) controlX, 0, (int) (600 * 0.515f * 0.6f), (int) rowHeight));
    ASSERT_NE (two.deviceTypeDropDownLabel, nullptr);
    EXPECT_EQ (two.deviceTypeDropDownLabel->getText(), "Audio device type:");
    EXPECT_EQ (two.deviceTypeDropDownLabel->getJustificationType(), juce::Justification (juce::Justification::right));
    // y = 3 is the label centred in the 20-pixel row, as (20 - 14) / 2.
    EXPECT_EQ (two.deviceTypeDropDownLabel->getBounds(), juce::Rectangle<int> ((int) labelX, 3, (int) labelWidth, (int) labelHeight));
    // The panel starts one pixel (the unwritten gap) below the type row.
    EXPECT_EQ (panel().getY(), (int) (1.0f + rowHeight));
}

TEST_F (DevicePageFixture, ThePanelShowsItsRowsInOrderWithTheirTexts)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2), makeFakeDevice ("Other Interface", 2, 2) });
    open();
    makeSelector();
    auto& p = panel();

    struct Row
    {
        juce::Component* control;
        juce::Label* label;
        const char* text;
        float y;
        float height;
    };
    // With R = 20 and G = 8, rows start at 0, 28, 56, 124, 192 and 220. Each channel list is 3 * R
    // = 60 tall and followed by a gap, so the output list starts at 56 + 68 = 124.
    const auto R = rowHeight, G = rowGap;
    const Row rows[] = {
        { p.inputDeviceDropDown.get(), p.inputDeviceLabel.get(), "Input:", 0.0f, R },
        { p.outputDeviceDropDown.get(), p.outputDeviceLabel.get(), "Output:", R + G, R },
        { p.inputChanList.get(), p.inputChanLabel.get(), "Input channels:", 2 * (R + G), 3 * R },
        { p.outputChanList.get(), p.outputChanLabel.get(), "Output channels:", 2 * (R + G) + 3 * R + G, 3 * R },
        { p.sampleRateDropDown.get(), p.sampleRateLabel.get(), "Sample rate:", 2 * (R + G) + 2 * (3 * R + G), R },
        { p.bufferSizeDropDown.get(), p.bufferSizeLabel.get(), "Audio buffer size:", 3 * (R + G) + 2 * (3 * R + G), R },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        ASSERT_NE (row.control, nullptr);
        ASSERT_NE (row.label, nullptr);
        EXPECT_EQ (row.label->getText(), row.text);
        // Every control sits at `controlX` with a fixed width of 300.
        EXPECT_EQ (row.control->getBounds(), juce::Rectangle<int> ((int) controlX, (int) row.y, 300, (int) row.height));
        EXPECT_EQ (row.label->getBounds(), juce::Rectangle<int> ((int) labelX, (int) (row.y + (R - labelHeight) / 2), (int) labelWidth, (int) labelHeight));
    }

    for (auto* box : { p.inputDeviceDropDown.get(), p.outputDeviceDropDown.get() })
    {
        EXPECT_EQ (itemTexts (*box), juce::StringArray ({ "Fake Interface", "Other Interface", "<< none >>" }));
        // The third entry is the "none" choice, identified by -1 rather than a device index.
        EXPECT_EQ (box->getItemId (2), -1);
        EXPECT_EQ (box->getSelectedId(), 1);
    }
    EXPECT_EQ (itemTexts (*p.sampleRateDropDown), juce::StringArray ({ "44100 Hz", "48000 Hz" }));
    EXPECT_EQ (p.sampleRateDropDown->getText(), "44100 Hz");
    // 512 / 44100 s is about 11.6 ms at the default 44100 rate.
    EXPECT_EQ (p.bufferSizeDropDown->getText(), "512 samples (11.6 ms)");
    EXPECT_EQ (p.inputChanList->items, juce::StringArray ({ "In 1", "In 2" }));
    EXPECT_EQ (p.outputChanList->items, juce::StringArray ({ "Out 1", "Out 2" }));

    ASSERT_NE (p.testButton, nullptr);
    EXPECT_EQ (p.testButton->getButtonText(), "Test");
    EXPECT_EQ (p.testButton->getTooltip(), "Plays a test tone");
    EXPECT_TRUE (p.testButton->isEnabled());
    ASSERT_NE (p.inputLevelMeter, nullptr);
    // The level meter sits to the right of the test button.
    EXPECT_GT (p.inputLevelMeter->getX(), p.testButton->getRight());

    // Right after its rows are rebuilt the panel is as tall as its content (the selector's next
    // layout gives it the page's height again).
    p.updateAllControls();
    auto lowest = 0;
    for (auto* child : p.getChildren())
        lowest = juce::jmax (lowest, child->getBottom());
    // The panel's height is the lowest child's bottom plus a 4-pixel margin.
    EXPECT_EQ (p.getHeight(), lowest + 4);
}

TEST_F (DevicePageFixture, ATypeWithoutSeparateInputsAndOutputsShowsOneDeviceBox)
{
    addType ("Fake", { makeFakeDevice ("Fake Interface", 2, 2) }, false);
    open();
    makeSelector();
    auto& p = panel();
    ASSERT_NE (p.outputDeviceLabel, nullptr);
    EXPECT_EQ (p.outputDeviceLabel->getText(), "Device:");
    EXPECT_EQ (p.inputDeviceDropDown, nullptr);
    EXPECT_EQ (p.inputLevelMeter, nullptr);

    // The input follows the output's name.
    p.outputDeviceDropDown->setSelectedId (1, juce::sendNotificationSync);
    // With one device box, choosing the output also sets the input to the same device name.
    EXPECT_EQ (manager.getAudioDeviceSetup().inputDeviceName, manager.getAudioDeviceSetup().outputDeviceName);
}

TEST (DevicePanelTexts, BufferSizesReadAsSamplesAndMilliseconds)
{
    struct Case
    {
        int size;
        double rate;
        const char* text;
    };
    const Case cases[] = {
        { 512, 48000.0, "512 samples (10.7 ms)" },
        { 512, 0.0, "512 samples (10.7 ms)" },
        { 256, 44100.0, "256 samples (5.8 ms)" },
        { 1024, 96000.0, "1024 samples (10.7 ms)" },
        { 64, 48000.0, "64 samples (1.3 ms)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AudioDeviceSettingsPanel::getBufferSizeText (c.size, c.rate), c.text) << c.size << " at " << c.rate;
}

TEST (DevicePanelTexts, StereoPairsAreNamedByWhatTheirChannelsDoNotShare)
{
    using List = AudioDeviceSettingsPanel::ChannelSelectorListBox;
    EXPECT_EQ (List::getNameForChannelPair ("Input 11", "Input 12"), "Input 11 + 12");
    EXPECT_EQ (List::getNameForChannelPair ("Left", "Right"), "Left + Right");
    // The trailing space and the difference in letter case do not prevent finding the shared part.
    EXPECT_EQ (List::getNameForChannelPair ("Mic 1 ", "mic 2"), "Mic 1 + 2");
}

TEST_F (DevicePageFixture, InputClicksKeepOneChannelUnlessCtrlIsHeldAndLimitsHold)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 4, 2) });

    struct Case
    {
        const char* what;
        juce::BigInteger before;
        int row;
        bool modifier;
        juce::BigInteger after;
    };
    // With `makeSelector (2, 2)` at most two inputs may be active. In the third case, {0, 1} plus
    // a Ctrl click on row 2 drops 0, the lowest below the click, giving {1, 2}. In the fourth
    // case, {2, 3} plus row 0 has nothing below the click, so 3, the highest, goes, giving {0, 2}.
    const Case cases[] = {
        { "a plain click moves the single input", channels ({ 0 }), 1, false, channels ({ 1 }) },
        { "a Ctrl click adds an input", channels ({ 0 }), 1, true, channels ({ 0, 1 }) },
        { "at the limit, the lowest below goes", channels ({ 0, 1 }), 2, true, channels ({ 1, 2 }) },
        { "at the limit, else the highest goes", channels ({ 2, 3 }), 0, true, channels ({ 0, 2 }) },
        { "the only input may go (least is 0)", channels ({ 0 }), 0, false, juce::BigInteger() },
        { "a plain click on a second active input leaves one", channels ({ 0, 1 }), 1, false, channels ({ 0 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case reopens the device with its own starting mask and a new selector.
        open (c.before);
        makeSelector (2, 2);
        ASSERT_NE (panel().inputChanList, nullptr);
        ASSERT_EQ (manager.getAudioDeviceSetup().inputChannels, c.before);
        panel().inputChanList->flipEnablement (c.row, c.modifier);
        EXPECT_EQ (manager.getAudioDeviceSetup().inputChannels, c.after);
        // Closing lets the next case's `open` start from a closed device.
        manager.closeAudioDevice();
    }
}

TEST_F (DevicePageFixture, OnlyAClickOnTheTickColumnFlipsAChannel)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 4, 2) });
    open (channels ({ 0 }));
    makeSelector (2, 2);
    auto& list = *panel().inputChanList;
    // The tick column is taken to be one row height wide, counted from the row's left edge.
    const auto tickColumn = (float) list.getRowHeight();

    // A click past the tick column only selects the row and leaves the channels alone.
    list.listBoxItemClicked (1, mouseEventOn (list, { tickColumn + 10.0f, 2.0f }));
    EXPECT_EQ (manager.getAudioDeviceSetup().inputChannels, channels ({ 0 }));
    EXPECT_EQ (list.getSelectedRow(), 1);

    list.listBoxItemClicked (1, mouseEventOn (list, { tickColumn - 2.0f, 2.0f }, ctrl));
    EXPECT_EQ (manager.getAudioDeviceSetup().inputChannels, channels ({ 0, 1 }));

    // A plain click at two active inputs moves the lowest one.
    list.listBoxItemClicked (2, mouseEventOn (list, { tickColumn - 2.0f, 2.0f }));
    EXPECT_EQ (manager.getAudioDeviceSetup().inputChannels, channels ({ 1, 2 }));
}

TEST_F (DevicePageFixture, UntickingTheOnlyOutputLeavesNoOutputActive)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2) });
    open();
    makeSelector (2, 2);
    auto config = manager.getAudioDeviceSetup();
    config.useDefaultOutputChannels = false;
    config.outputChannels = channels ({ 0 });
    // Sets output channel 0 only, explicitly rather than by default.
    manager.setAudioDeviceSetup (config, true);

    panel().outputChanList->flipEnablement (0, false);
    EXPECT_TRUE (manager.getAudioDeviceSetup().outputChannels.isZero());
    // Ticking 1 and then 0 gives both channels, within the limit of two outputs.
    panel().outputChanList->flipEnablement (1, false);
    panel().outputChanList->flipEnablement (0, false);
    EXPECT_EQ (manager.getAudioDeviceSetup().outputChannels, channels ({ 0, 1 }));
}

TEST_F (DevicePageFixture, ADifferentInputDeviceKeepsTheChosenInputChannels)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 4, 2), makeFakeDevice ("Second Interface", 4, 2) });
    open (channels ({ 2 }));
    makeSelector (2, 2);
    ASSERT_EQ (manager.getAudioDeviceSetup().inputChannels, channels ({ 2 }));

    // Item id 2 is the second listed device.
    panel().inputDeviceDropDown->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (manager.getAudioDeviceSetup().inputDeviceName, "Second Interface");
    EXPECT_EQ (manager.getAudioDeviceSetup().inputChannels, channels ({ 2 }));
}

TEST_F (DevicePageFixture, ADeviceWithoutInputsHasNoInputListAndTheOutputListKeepsItsPlace)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2) });
    open();
    makeSelector();
    ASSERT_NE (panel().outputChanList, nullptr);
    // Remembered so that the output-only page below can be compared against it.
    const auto outputListY = panel().outputChanList->getY();
    manager.closeAudioDevice();
    selector.reset();

    juce::AudioDeviceManager outputOnly;
    outputOnly.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> ("ALSA", std::vector<FakeDeviceSpec> { makeFakeDevice ("Speakers", 0, 2) }));
    ASSERT_TRUE (outputOnly.initialise (0, 2, nullptr, true).isEmpty());
    // Built on the stack with its own manager, separate from the fixture's selector; its
    // look-and-feel is detached before it goes out of scope.
    TAAudioDeviceSelectorComponent s (outputOnly, 0, 2, 0, 2, false, false, false, false);
    s.setLookAndFeel (&lookAndFeel);
    s.rowHeight = rowHeight;
    s.labelHeight = labelHeight;
    s.labelWidth = labelWidth;
    s.controlX = controlX;
    s.labelX = labelX;
    s.rowGap = rowGap;
    s.setBoundsFloat (0.0f, 0.0f, 600.0f, 500.0f);
    auto& p = *s.audioDeviceSettingsComp;
    EXPECT_EQ (p.inputChanList, nullptr);
    EXPECT_EQ (p.inputChanLabel, nullptr);
    ASSERT_NE (p.outputChanList, nullptr);
    EXPECT_EQ (p.outputChanList->getY(), outputListY);
    s.setLookAndFeel (nullptr);
}

TEST_F (DevicePageFixture, WithoutADeviceOnlyTheDeviceBoxesRemainShowingNone)
{
    auto broken = makeFakeDevice ("Fake Interface", 2, 2);
    // Opening this fake device fails with this message.
    broken.openError = "Device busy";
    addType ("ALSA", { broken });
    // The result is not checked because the open is expected to fail.
    manager.initialise (2, 2, nullptr, true);
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);
    makeSelector();
    auto& p = panel();
    ASSERT_NE (p.inputDeviceDropDown, nullptr);
    ASSERT_NE (p.outputDeviceDropDown, nullptr);
    EXPECT_EQ (p.inputDeviceDropDown->getText(), "<< none >>");
    EXPECT_EQ (p.outputDeviceDropDown->getText(), "<< none >>");
    EXPECT_FALSE (p.testButton->isEnabled());
    EXPECT_EQ (p.inputChanList, nullptr);
    EXPECT_EQ (p.outputChanList, nullptr);
    EXPECT_EQ (p.sampleRateDropDown, nullptr);
    EXPECT_EQ (p.bufferSizeDropDown, nullptr);
}

TEST_F (DevicePageFixture, ADeviceThatCannotBeOpenedIsReportedInAWarningBox)
{
    auto broken = makeFakeDevice ("Busy Interface", 2, 2);
    broken.openError = "Device busy";
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2), broken });
    open();
    makeSelector();
    std::vector<std::pair<juce::String, juce::String>> boxes;
    // Replacing the handler records the title and message instead of showing a box.
    panel().showErrorBox = [&] (const juce::String& title, const juce::String& message) { boxes.emplace_back (title, message); };

    // Id 2 selects the device whose open fails.
    panel().outputDeviceDropDown->setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].first, "Error when trying to open audio device!");
    EXPECT_EQ (boxes[0].second, "Device busy");
}

TEST_F (DevicePageFixture, ATypeChangedElsewhereRebuildsThePanelAtTheNextTickAndChoosingTheSameTypeRebuildsItToo)
{
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2) });
    addType ("JACK", { makeFakeDevice ("system", 2, 2) });
    open();
    auto& s = makeSelector();
    // A mark on the panel shows whether it is still the same object (a new one may reuse the
    // old one's memory).
    s.audioDeviceSettingsComp->setComponentID ("old");
    EXPECT_EQ (s.audioDeviceSettingsCompType, "ALSA");

    manager.setCurrentAudioDeviceType ("JACK", true);
    // The timer callback is called directly instead of waiting for the timer, so the rebuild
    // happens at once.
    s.timerCallback();
    EXPECT_EQ (s.audioDeviceSettingsCompType, "JACK");
    ASSERT_NE (s.audioDeviceSettingsComp, nullptr);
    EXPECT_EQ (s.audioDeviceSettingsComp->getComponentID(), "");
    EXPECT_EQ (s.deviceTypeDropDown->getText(), "JACK");
    // The rebuilt panel refers to the manager's second device type, the one now current.
    EXPECT_EQ (&s.audioDeviceSettingsComp->type, manager.getAvailableDeviceTypes()[1]);

    s.audioDeviceSettingsComp->setComponentID ("old");
    // Choosing the type that is already current still replaces the panel, as the cleared mark
    // shows.
    s.updateDeviceType();
    ASSERT_NE (s.audioDeviceSettingsComp, nullptr);
    EXPECT_EQ (s.audioDeviceSettingsComp->getComponentID(), "");
    EXPECT_EQ (s.audioDeviceSettingsCompType, "JACK");
}

TEST_F (DevicePageFixture, TheLevelMeterFollowsTheInputOnlyWhileShowing)
{
    ignoreXErrorsAsTheApplicationDoes();
    addType ("ALSA", { makeFakeDevice ("Fake Interface", 2, 2) });
    open();
    makeSelector();
    auto& meter = *panel().inputLevelMeter;
    auto* device = dynamic_cast<FakeAudioIODevice*> (manager.getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);

    // Feeds 512 samples at amplitude 0.5 through the fake device, so the manager's input level
    // rises.
    device->process (512, 0.5f);
    meter.timerCallback();
    EXPECT_EQ (meter.level, 0.0f); // not on screen

    selector->addToDesktop (0);
    // Adding the selector to the desktop and making it visible is what makes the meter report
    // `isShowing`.
    selector->setVisible (true);
    ASSERT_TRUE (meter.isShowing());
    device->process (512, 0.5f);
    const auto measured = (float) manager.getInputLevelGetter()->getCurrentLevel();
    ASSERT_GT (measured, 0.01f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, measured);

    // Changes of 0.005 or less are not worth a repaint.
    meter.level = measured + 0.004f;
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.level, measured + 0.004f);

    selector->setVisible (false);
    meter.timerCallback();
    // Once hidden, the meter drops back to 0 at its next tick.
    EXPECT_EQ (meter.level, 0.0f);
}
} // namespace

namespace
{
using namespace ta::test;

TEST (DeviceSelectorMidiRows, BuiltWhenAskedForButNeverPlacedOnThePage)
{
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> ("ALSA", std::vector<FakeDeviceSpec> { makeFakeDevice ("Fake Interface", 2, 2) }));
    manager.initialise (2, 2, nullptr, true);
    // The two true flags ask for the MIDI input list and the MIDI output selector.
    TAAudioDeviceSelectorComponent selector (manager, 0, 2, 0, 2, true, true, false, false);
    selector.setBoundsFloat (0.0f, 0.0f, 600.0f, 500.0f);

    ASSERT_NE (selector.getMidiInputSelectorListBox(), nullptr);
    ASSERT_NE (selector.midiOutputSelector, nullptr);
    EXPECT_EQ (selector.midiInputsLabel->getText(), "Active MIDI inputs:");
    EXPECT_EQ (selector.midiOutputLabel->getText(), "MIDI Output:");
    EXPECT_EQ (selector.midiOutputSelector->getItemText (0), "<< none >>");
    EXPECT_EQ (selector.midiOutputSelector->getItemId (0), -1);
    // Empty bounds means the rows exist but take no area on the page.
    EXPECT_TRUE (selector.getMidiInputSelectorListBox()->getBounds().isEmpty());
    EXPECT_TRUE (selector.midiOutputSelector->getBounds().isEmpty());

    // The no-device entry clears the default MIDI output.
    selector.midiOutputSelector->setSelectedId (-1, juce::sendNotificationSync);
    // Choosing id -1 leaves no default MIDI output identifier.
    EXPECT_TRUE (manager.getDefaultMidiOutputIdentifier().isEmpty());

    // The page's own selector asks for none of them.
    TAAudioDeviceSelectorComponent pageSelector (manager, 0, 2, 0, 2, false, false, false, false);
    EXPECT_EQ (pageSelector.getMidiInputSelectorListBox(), nullptr);
    EXPECT_EQ (pageSelector.midiOutputSelector, nullptr);
}
} // namespace
