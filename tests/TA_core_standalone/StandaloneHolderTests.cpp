// The standalone plug-in holder: processor and device defaults, input muting, the block-size
// enforcer, the saved processor state and the state files.
#include "StandaloneTestSupport.h"

namespace
{
using namespace ta::test;
using Holder = juce::TarvikStandalonePluginHolder;

// Each test gets a fresh temporary properties file, and the holder is only made on demand, so a
// test can first write stored values into that file and the constructor will read them.
struct HolderFixture : ::testing::Test
{
    TemporaryProperties props;
    std::unique_ptr<Holder> holder;

    // Replaces any holder already held, then runs pending messages so that work the holder posts
    // while being built has finished before the test looks at it. The check confirms that the
    // device-type factory set in StandaloneTestSupport.h took effect, so no real device type is
    // offered.
    Holder& makeHolder()
    {
        holder = std::make_unique<Holder> (props.properties.get(), false);
        dispatchPendingMessages();
        EXPECT_TRUE (offersFakeDevicesOnly (holder->deviceManager));
        return *holder;
    }

    // The holder is reset and its messages are run here, before the fixture's members (among them
    // the properties file the holder saves into) are destroyed. Messages posted while the holder
    // goes then still find those members alive.
    void TearDown() override
    {
        holder.reset();
        dispatchPendingMessages();
    }
};

TEST_F (HolderFixture, BeforeAnyDeviceTheProcessorIsAStandaloneOneAt44100And512WithItsInputMuted)
{
    auto& h = makeHolder();
    ASSERT_NE (h.processor, nullptr);
    EXPECT_EQ (h.processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_DOUBLE_EQ (h.processor->getSampleRate(), 44100.0);
    EXPECT_EQ (h.processor->getBlockSize(), 512);
    EXPECT_TRUE (h.feedbackLoopPossible);
    EXPECT_TRUE ((bool) h.shouldMuteInput.getValue());
    // inputMuteFlag is the atomic copy of shouldMuteInput. A fresh holder must start with both
    // set, because feedbackLoopPossible is true.
    EXPECT_TRUE (h.inputMuteFlag.load());
    // Stays empty until an editor installs a settings request, and a bare holder has no editor.
    EXPECT_FALSE (h.onSettingsRequested);
    // Without any device a device type is still current, so the device page has rows to show
    // ("<< none >>").
    EXPECT_EQ (h.deviceManager.getCurrentAudioDeviceType(), noDeviceTypeName);
    EXPECT_EQ (h.deviceManager.getCurrentAudioDevice(), nullptr);
}

TEST_F (HolderFixture, TheInterfaceOpensWithTheFirstInputChannelOnly)
{
    struct Case
    {
        const char* what;
        std::optional<juce::BigInteger> preferredInputs;
        juce::BigInteger expected;
    };
    // Channel bits count from zero, so "inputs 2 and 3" are bits 1 and 2. In every case the first
    // input (bit 0) ends up on. With inputs 2 and 3 preferred, bit 2 stays on beside it and bit 1
    // is dropped.
    const Case cases[] = {
        { "no preferred setup", std::nullopt, channels ({ 0 }) },
        { "preferred inputs 1 and 2", channels ({ 0, 1 }), channels ({ 0 }) },
        { "preferred inputs 2 and 3", channels ({ 1, 2 }), channels ({ 0, 2 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        props.properties->clear(); // no saved setup: it would win over the preferred one
        auto& h = makeHolder();
        juce::AudioDeviceManager::AudioDeviceSetup preferred;
        if (c.preferredInputs)
        {
            preferred.outputDeviceName = preferred.inputDeviceName = "Fake Interface";
            preferred.useDefaultInputChannels = false;
            preferred.inputChannels = *c.preferredInputs;
        }
        // The preferred setup is passed only when the case has one, so the first case goes through
        // the holder's own default choice.
        auto* device = openFakeInterface (h, 4, 2, c.preferredInputs ? &preferred : nullptr);
        ASSERT_NE (device, nullptr);
        // Checked both on the opened device and in the setup the manager reports, so a mismatch
        // between the two fails the test.
        EXPECT_EQ (device->getActiveInputChannels(), c.expected);
        EXPECT_EQ (h.deviceManager.getAudioDeviceSetup().inputChannels, c.expected);
        holder.reset();
    }
}

TEST_F (HolderFixture, FeedbackProtectionFeedsTheProcessorSilenceUntilItIsSwitchedOff)
{
    auto& h = makeHolder();
    auto* device = openFakeInterface (h, 1, 2);
    ASSERT_NE (device, nullptr);
    InputProbe probe;
    h.player.setProcessor (&probe);

    // A 256-sample callback whose input is 0.5. A fresh holder starts muted, so the probe must see
    // exactly 0.
    device->process (256, 0.5f);
    ASSERT_FALSE (probe.inputPeaks.empty());
    EXPECT_EQ (probe.inputPeaks.back(), 0.0f);

    h.shouldMuteInput = false;
    // The change reaches inputMuteFlag through a Value listener, and JUCE notifies those
    // asynchronously. The flag is only expected to follow once the messages have run.
    dispatchPendingMessages();
    EXPECT_FALSE (h.inputMuteFlag.load());
    device->process (256, 0.5f);
    EXPECT_FLOAT_EQ (probe.inputPeaks.back(), 0.5f);

    h.shouldMuteInput = true;
    dispatchPendingMessages();
    device->process (256, 0.5f);
    EXPECT_EQ (probe.inputPeaks.back(), 0.0f);

    // The player keeps only a pointer to the probe, so the probe is detached before it goes out of
    // scope.
    h.player.setProcessor (nullptr);
}

TEST_F (HolderFixture, AStoredFeedbackProtectionOfFalseStartsWithTheInputLive)
{
    // Written before the holder exists, because the constructor is where the stored value is read.
    props.properties->setValue (Holder::shouldMuteInputKey, false);
    auto& h = makeHolder();
    EXPECT_FALSE ((bool) h.shouldMuteInput.getValue());
    EXPECT_FALSE (h.inputMuteFlag.load());
}

TEST_F (HolderFixture, AStoredDeviceSetupThatDoesNotParseOpensTheDefaultsAndSaysSo)
{
    const juce::String unreadable[] = {
        "not a device setup",
        // A tag the framework's parser ends at its quote, and thousands of levels after it.
        "<DEVICESETUP><DEVICE\" deviceType=\"ALSA\"/>" + juce::String::repeatedString ("<a>", 50000) + "</DEVICESETUP>",
    };

    for (const auto& value : unreadable)
    {
        SCOPED_TRACE (value.substring (0, 40));
        // Not a properties file: the framework would parse the value again when it saved one.
        juce::PropertySet settings;
        // An in-memory set, so only the holder's own read of the unreadable value is exercised.
        settings.setValue (Holder::audioSetupKey, value);
        holder = std::make_unique<Holder> (&settings, false);
        dispatchPendingMessages();
        auto& h = *holder;
        // The fake interface is added after construction, so the reload below has a device it can
        // open by default.
        h.deviceManager.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> (
            "Fake", std::vector<FakeDeviceSpec> { makeFakeDevice ("Fake Interface", 2, 2) }));

        // Again with the log watched (the processor installs its own logger when it is made).
        LogCapture log;
        h.reloadAudioDeviceState (true, {}, nullptr);
        // The warning has to name the key whose value failed to parse.
        EXPECT_TRUE (log.mentions ("(\"audioSetup\") could not be read"));
        // A device type is still current afterwards: the defaults were opened instead of leaving
        // the manager with nothing.
        EXPECT_TRUE (h.deviceManager.getCurrentAudioDeviceType().isNotEmpty());

        holder.reset();
        dispatchPendingMessages();
    }
}

TEST_F (HolderFixture, TheDeviceSetupAndTheProtectionAreSavedWhenTheHolderGoes)
{
    auto& h = makeHolder();
    ASSERT_NE (openFakeInterface (h, 2, 2), nullptr);
    h.shouldMuteInput = false;
    // Nothing is saved explicitly. Destroying the holder alone must write both the setup and the
    // protection.
    holder.reset();

    auto xml = props.properties->getXmlValue (Holder::audioSetupKey);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"), "Fake Interface");
    // The fallback is true, so a missing key would fail here as well as a stored true.
    EXPECT_FALSE (props.properties->getBoolValue (Holder::shouldMuteInputKey, true));
}

TEST_F (HolderFixture, ADeviceCallbackLongerThanTheBufferReachesTheProcessorInBlocksOfTheBufferSize)
{
    struct Case
    {
        int deviceBuffer, callbackLength;
        std::vector<int> expectedBlocks;
    };
    // Blocks never exceed the device buffer. For example, 1000 samples on a 256-sample device
    // split into 256, 256, 256 and a remainder of 1000 - 768 = 232. A callback shorter than the
    // buffer (200) passes through whole.
    const Case cases[] = {
        { 256, 1024, { 256, 256, 256, 256 } },
        { 256, 1000, { 256, 256, 256, 232 } },
        { 256, 200, { 200 } },
        { 512, 512, { 512 } },
    };

    // Records what reaches it: the block lengths and the first input sample of each block.
    struct Recorder : juce::AudioIODeviceCallback
    {
        // Fills every output channel with the 1-based number of this call, so the test can tell
        // which block wrote each part of the whole buffer. -1 marks a call that had no input.
        void audioDeviceIOCallbackWithContext (const float* const* in, int numIns, float* const* out, int numOuts, int n,
                                               const juce::AudioIODeviceCallbackContext&) override
        {
            lengths.push_back (n);
            firstInputs.push_back (numIns > 0 ? in[0][0] : -1.0f);
            for (int ch = 0; ch < numOuts; ++ch)
                juce::FloatVectorOperations::fill (out[ch], (float) lengths.size(), n);
        }
        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
        std::vector<int> lengths;
        std::vector<float> firstInputs;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.callbackLength) + " samples on a " + juce::String (c.deviceBuffer) + "-sample device");
        FakeAudioIODevice device (makeFakeDevice ("Fake Interface", 1, 2), "Fake");
        ASSERT_TRUE (device.open (channels ({ 0 }), channels ({ 0, 1 }), 48000.0, c.deviceBuffer).isEmpty());

        Recorder recorder;
        // Wraps the recorder. audioDeviceAboutToStart is what makes it read the device's buffer
        // size as its maximum block size.
        Holder::CallbackMaxSizeEnforcer enforcer (recorder);
        enforcer.audioDeviceAboutToStart (&device);
        EXPECT_EQ (enforcer.getMaximumBlockSize(), c.deviceBuffer);

        // A ramp, so sample i holds i and each block's first input equals its offset. For example,
        // in the 1000-sample case the second block must start with 256.
        std::vector<float> input ((size_t) c.callbackLength);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = (float) i;
        juce::AudioBuffer<float> output (2, c.callbackLength);
        const float* inputs[] = { input.data() };
        enforcer.audioDeviceIOCallbackWithContext (inputs, 1, output.getArrayOfWritePointers(), 2, c.callbackLength, {});

        EXPECT_EQ (recorder.lengths, c.expectedBlocks);
        // Each block starts where the previous one ended, in the input and the output.
        auto start = 0;
        for (size_t b = 0; b < recorder.lengths.size(); ++b)
        {
            EXPECT_FLOAT_EQ (recorder.firstInputs[b], (float) start);
            // Channel 1 at each block's offset must hold that block's number (b + 1). This shows
            // each block wrote its own slice of the output rather than the start of the buffer.
            EXPECT_FLOAT_EQ (output.getSample (1, start), (float) (b + 1));
            start += recorder.lengths[b];
        }
    }
}

TEST_F (HolderFixture, TheProcessorStateIsSavedAsTextAndComesBackInTheNextHolder)
{
    auto& h = makeHolder();
    setGateThreshold (*h.processor, 0.25f);
    // Writes the processor's state under filterStateKey in the properties.
    h.savePluginState();
    const auto text = props.properties->getValue (Holder::filterStateKey);
    // The stored text must begin with a decimal count followed by a dot. On failure, the first 20
    // characters are printed.
    EXPECT_TRUE (text.upToFirstOccurrenceOf (".", false, false).containsOnly ("0123456789")) << text.substring (0, 20);
    holder.reset();

    auto& next = makeHolder();
    // The threshold set on the first holder has to come back in a new holder, through the
    // properties file alone.
    EXPECT_NEAR (gateThreshold (*next.processor), 0.25f, 5e-3f);
}

TEST_F (HolderFixture, AStoredStateThatDoesNotDecodeLeavesTheDefaultsAndSaysSo)
{
    // Three values that must not decode: one with no dot, a count with nothing after it, and
    // digits with no dot.
    for (auto* stored : { "this is not a state", "0.", "12" })
    {
        SCOPED_TRACE (stored);
        props.properties->setValue (Holder::filterStateKey, stored);
        auto& h = makeHolder();
        // A holder built on an undecodable state keeps the threshold's default of 0.5.
        EXPECT_NEAR (gateThreshold (*h.processor), 0.5f, 5e-3f);

        // Again with the log watched (the processor installs its own logger when it is made).
        setGateThreshold (*h.processor, 0.25f);
        LogCapture log;
        // Reloads the same bad value. The threshold stays at 0.25, so a failed decode changes
        // nothing that was already set.
        h.reloadPluginState();
        EXPECT_NEAR (gateThreshold (*h.processor), 0.25f, 5e-3f);
        EXPECT_TRUE (log.mentions ("(\"filterState\") could not be decoded")) << stored;
        holder.reset();
    }
}

// Swaps the holder's warning and file-chooser hooks for recorders. answer is the file every
// chooser hands back, and an empty File acts as a cancelled chooser.
struct StateFileFixture : HolderFixture
{
    std::vector<std::pair<juce::String, juce::String>> warnings;
    juce::File answer;
    std::vector<juce::File> chooserBrowsers;

    Holder& makeHolderWithDialogs()
    {
        auto& h = makeHolder();
        h.showWarning = [this] (const juce::String& title, const juce::String& message) { warnings.emplace_back (title, message); };
        h.launchChooser = [this] (juce::FileChooser& chooser, int, std::function<void (const juce::File&)> done)
        {
            chooserBrowsers.push_back (chooser.getResult());
            // The answer is delivered synchronously, so askUserToSaveState and askUserToLoadState
            // have finished by the time they return.
            done (answer);
        };
        return h;
    }
};

TEST_F (StateFileFixture, SavingAndLoadingAStateFileGoThroughTheChosenFile)
{
    auto& h = makeHolderWithDialogs();
    answer = props.folder.folder.getChildFile ("my sound.state");
    setGateThreshold (*h.processor, 0.2f);
    // Saving has to write the file, store its path under lastStateFileKey and make getLastFile
    // return it.
    h.askUserToSaveState();
    ASSERT_TRUE (answer.existsAsFile());
    EXPECT_GT (answer.getSize(), 0);
    EXPECT_EQ (props.properties->getValue (Holder::lastStateFileKey), answer.getFullPathName());
    EXPECT_EQ (h.getLastFile(), answer);

    setGateThreshold (*h.processor, 0.9f);
    h.askUserToLoadState();
    // One chooser for the save and one for the load. The load brings back 0.2 in place of 0.9.
    EXPECT_EQ (chooserBrowsers.size(), 2u);
    EXPECT_NEAR (gateThreshold (*h.processor), 0.2f, 5e-3f);
    EXPECT_TRUE (warnings.empty());
    // The write went through a sibling that is gone again.
    EXPECT_TRUE (props.folder.folder.findChildFiles (juce::File::findFiles, false, "my sound_temp*").isEmpty());
}

TEST_F (StateFileFixture, FailedSavesAndLoadsSayWhyAndChangeNothingElse)
{
    auto& h = makeHolderWithDialogs();
    // A folder with a file in it where the file should be: the write goes to a sibling and
    // cannot replace it.
    const auto folderInTheWay = props.folder.folder.getChildFile ("taken");
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    ASSERT_TRUE (folderInTheWay.getChildFile ("keep.txt").replaceWithText ("kept"));
    // The chosen "file" is the folder, so the save cannot replace it.
    answer = folderInTheWay;
    h.askUserToSaveState();
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].first, "Error whilst saving");
    EXPECT_EQ (warnings[0].second, "Couldn't write to the specified file!");
    EXPECT_EQ (folderInTheWay.getChildFile ("keep.txt").loadFileAsString(), "kept");
    // The chosen path is still stored even though the write failed. Nothing else changes: the
    // folder keeps its content and no temporary sibling is left.
    EXPECT_EQ (props.properties->getValue (Holder::lastStateFileKey), folderInTheWay.getFullPathName());
    EXPECT_TRUE (props.folder.folder.findChildFiles (juce::File::findFiles, false, "taken_temp*").isEmpty());

    setGateThreshold (*h.processor, 0.3f);
    answer = props.folder.folder.getChildFile ("missing.state");
    // A file that does not exist: loading must warn and leave the threshold at 0.3.
    h.askUserToLoadState();
    ASSERT_EQ (warnings.size(), 2u);
    EXPECT_EQ (warnings[1].first, "Error whilst loading");
    EXPECT_EQ (warnings[1].second, "Couldn't read from the specified file!");
    EXPECT_NEAR (gateThreshold (*h.processor), 0.3f, 5e-3f);
}

TEST_F (StateFileFixture, ACancelledChooserChangesNothing)
{
    auto& h = makeHolderWithDialogs();
    // With no last file stored, getLastFile falls back to the user's documents folder.
    EXPECT_EQ (h.getLastFile(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    answer = juce::File();
    // Stored after the check above, so the cancelled save below must leave it untouched.
    props.properties->setValue (Holder::lastStateFileKey, "/somewhere/earlier.state");
    h.askUserToSaveState();
    h.askUserToLoadState();
    EXPECT_TRUE (warnings.empty());
    EXPECT_EQ (props.properties->getValue (Holder::lastStateFileKey), "/somewhere/earlier.state");
}

TEST (StateFilePatterns, TheSuffixBecomesAWildcard)
{
    // An empty suffix gives no pattern. A leading dot is optional: both ".state" and "state" give
    // "*.state".
    EXPECT_EQ (Holder::getFilePatterns ({}), "");
    EXPECT_EQ (Holder::getFilePatterns (".state"), "*.state");
    EXPECT_EQ (Holder::getFilePatterns ("state"), "*.state");
}
} // namespace
