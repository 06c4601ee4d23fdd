/*
 * Runs the product's processor from an audio interface and keeps its settings between runs.
 * Construction installs the default dialog hooks, mutes the input, creates the processor and then,
 * once any recording permission is answered, opens the devices and restores the saved state.
 * Device audio goes from the device manager to blockSizeEnforcer, which splits long callbacks,
 * then to this holder, which swaps in silence while muted, then to the player and the processor.
 * The processor state, the device setup, the mute choice and the last state file are all read from
 * and written to the same property set under the header's keys.
 */
namespace juce
{
TarvikStandalonePluginHolder::TarvikStandalonePluginHolder (PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                                            const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& channels, bool shouldOpenNewMidiInputs)
    : settings (settingsToUse, takeOwnershipOfSettings),
      channelConfiguration (channels),
      openNewMidiInputs (shouldOpenNewMidiInputs)
{
    // The interactive defaults are plain std::function members, so they can be replaced after
    // construction; this one returns at once and does not wait for the box to be dismissed.
    showWarning = [] (const String& title, const String& message)
    {
        AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon, title, message);
    };
    // The chooser must outlive the asynchronous call; askUserForStateFile keeps it alive in
    // stateChooser until the answer arrives.
    launchChooser = [] (FileChooser& chooser, int flags, std::function<void (const File&)> done)
    {
        chooser.launchAsync (flags, [done = std::move (done)] (const FileChooser& fc) { done (fc.getResult()); });
    };

    shouldMuteInput.addListener (this);
    shouldMuteInput = true;
    // Value listeners are told asynchronously, so the atomic is also set directly here; the audio
    // thread then sees the mute from the very first callback.
    inputMuteFlag = true;

    // The processor must exist before inChannels is computed, because the fallback reads its main
    // bus.
    createPlugin();

    // The first allowed configuration wins over the processor's bus, e.g. a configuration of {1,
    // 2} gives 1. With no configuration and no processor the value is 0, and no input is
    // requested.
    auto inChannels = channelConfiguration.size() > 0 ? (int) channelConfiguration[0].numIns
                                                      : (processor != nullptr ? processor->getMainBusNumInputChannels() : 0);

    if (preferredSetupOptions != nullptr)
        preferredSetup = std::make_unique<AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions);

    // Permission is only asked for where the platform needs it and has not granted it. A refusal
    // reaches startSequence as false, so the devices open without input channels.
    if (inChannels > 0 && RuntimePermissions::isRequired (RuntimePermissions::recordAudio)
        && ! RuntimePermissions::isGranted (RuntimePermissions::recordAudio))
    {
        RuntimePermissions::request (RuntimePermissions::recordAudio,
                                     [this, preferredDefaultDeviceName] (bool granted)
                                     { startSequence (granted, preferredDefaultDeviceName); });
    }
    else
    {
        startSequence (inChannels > 0, preferredDefaultDeviceName);
    }
}

// The timer is stopped first so no MIDI poll runs during teardown. The processor is detached from
// the player and destroyed before the device state is saved and the callbacks are removed.
TarvikStandalonePluginHolder::~TarvikStandalonePluginHolder()
{
    stopTimer();
    deletePlugin();
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&blockSizeEnforcer);
    shouldMuteInput.removeListener (this);
}

// The devices are opened before the state is reloaded, and the processor is handed to the player
// last. It therefore only receives audio once its saved state has been applied.
void TarvikStandalonePluginHolder::startSequence (bool enableAudioInput, const String& preferredDefaultDeviceName)
{
    setupAudioDevices (enableAudioInput, preferredDefaultDeviceName, preferredSetup.get());
    reloadPluginState();
    player.setProcessor (processor.get());

    // knownMidiInputs starts empty, so the first tick after 500 ms enables every MIDI input
    // present at that moment.
    if (openNewMidiInputs)
        startTimer (500);
}

//==============================================================================
void TarvikStandalonePluginHolder::createPlugin()
{
    // Both the global wrapper type and the next-plugin type are set, so the processor's
    // constructor sees Standalone. The next-plugin type is cleared after creation so later
    // constructions do not inherit it.
    PluginHostType::jucePlugInClientCurrentWrapperType = AudioProcessor::wrapperType_Standalone;
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Standalone);
    // The old processor is destroyed before the factory runs, so two processors never exist at
    // once.
    processor.reset();
    // The product's processor factory (declared by the framework, defined by the product).
    processor.reset (::createPluginFilter());
    AudioProcessor::setTypeOfNextNewPlugin (AudioProcessor::wrapperType_Undefined);

    // Without a processor no feedback warning is possible. Every later use of processor in this
    // file checks it for null.
    if (processor == nullptr)
    {
        Logger::writeToLog ("Error: the standalone application could not create its processor");
        feedbackLoopPossible = false;
        return;
    }

    processor->disableNonMainBuses();
    // These are provisional values; the player sets the device's real rate and block size when a
    // device starts.
    processor->setRateAndBufferSizeDetails (44100, 512);

    // Feedback needs both directions: a {0, 2} configuration (outputs only) gives false, and so
    // does a processor with no main input.
    if (channelConfiguration.size() > 0)
        feedbackLoopPossible = channelConfiguration[0].numIns > 0 && channelConfiguration[0].numOuts > 0;
    else
        feedbackLoopPossible = processor->getMainBusNumInputChannels() > 0 && processor->getMainBusNumOutputChannels() > 0;
}

void TarvikStandalonePluginHolder::deletePlugin()
{
    player.setProcessor (nullptr);
    processor = nullptr;
}

//==============================================================================
void TarvikStandalonePluginHolder::savePluginState()
{
    // The state is stored as base64 text. An empty state block is saved as an empty string, which
    // reloadPluginState treats as nothing saved.
    if (settings == nullptr || processor == nullptr)
        return;

    MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (filterStateKey, data.toBase64Encoding());
}

void TarvikStandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    const auto text = settings->getValue (filterStateKey);
    if (text.isEmpty())
        return;

    MemoryBlock data;
    if (! data.fromBase64Encoding (text) || data.getSize() == 0)
    {
        // The processor keeps its defaults; the broken text is replaced at the next save.
        Logger::writeToLog ("Error: the saved processor state (\"" + filterStateKey
                            + "\") could not be decoded; the default state is used");
        return;
    }

    processor->setStateInformation (data.getData(), (int) data.getSize());
}

//==============================================================================
void TarvikStandalonePluginHolder::setupAudioDevices (bool enableAudioInput, const String& preferredDefaultDeviceName,
                                                      const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    // The device manager only ever sees the enforcer, which wraps this holder. The player's MIDI
    // callback is removed before it is added, so repeated calls register it once.
    deviceManager.addAudioCallback (&blockSizeEnforcer);
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    // Zero rate and buffer size let the device use its own defaults.
    AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = 0.0;
    setup.bufferSize = 0;
    setup.useDefaultInputChannels = true;
    setup.useDefaultOutputChannels = true;

    if (preferredSetupOptions != nullptr)
    {
        // A preferred setup is used as it stands, and the name search below is skipped.
        setup = *preferredSetupOptions;
    }
    else if (preferredDefaultDeviceName.isNotEmpty())
    {
        // The first type offering the name for both directions, else for either, else the
        // current type without names.
        AudioIODeviceType* bothMatch = nullptr;
        AudioIODeviceType* eitherMatch = nullptr;
        String bothIn, bothOut, eitherIn, eitherOut;

        for (auto* type : deviceManager.getAvailableDeviceTypes())
        {
            // Each type is scanned before its names are read. matchesWildcard ignores case here,
            // so a pattern such as "USB*" matches "usb audio".
            type->scanForDevices();
            String inName, outName;
            for (auto& name : type->getDeviceNames (true))
                if (name.matchesWildcard (preferredDefaultDeviceName, true))
                {
                    inName = name;
                    break;
                }
            for (auto& name : type->getDeviceNames (false))
                if (name.matchesWildcard (preferredDefaultDeviceName, true))
                {
                    outName = name;
                    break;
                }

            // Only the first type with a match is kept in each slot. An either-match can carry one
            // empty name, which leaves that direction to the manager's default.
            if (bothMatch == nullptr && inName.isNotEmpty() && outName.isNotEmpty())
            {
                bothMatch = type;
                bothIn = inName;
                bothOut = outName;
            }
            if (eitherMatch == nullptr && (inName.isNotEmpty() || outName.isNotEmpty()))
            {
                eitherMatch = type;
                eitherIn = inName;
                eitherOut = outName;
            }
        }

        if (bothMatch != nullptr)
        {
            deviceManager.setCurrentAudioDeviceType (bothMatch->getTypeName(), true);
            setup.inputDeviceName = bothIn;
            setup.outputDeviceName = bothOut;
        }
        else if (eitherMatch != nullptr)
        {
            deviceManager.setCurrentAudioDeviceType (eitherMatch->getTypeName(), true);
            setup.inputDeviceName = eitherIn;
            setup.outputDeviceName = eitherOut;
        }
        else
        {
            // With no match, the current type is set again as a chosen type, and no device names
            // are given.
            deviceManager.setCurrentAudioDeviceType (deviceManager.getCurrentAudioDeviceType(), true);
        }
    }

    // A guitar comes in on one channel: the first, unless a saved setup says otherwise.
    setup.useDefaultInputChannels = false;
    // Bit 1 is cleared only when two or more bits are set, and bit 0 is always set. So {0,1}
    // becomes {0}, {1,3} becomes {0,3}, and {2} becomes {0,2}.
    if (setup.inputChannels.countNumberOfSetBits() >= 2)
        setup.inputChannels.clearBit (1);
    setup.inputChannels.setBit (0);

    // The adjusted setup goes to initialise as the preferred one, alongside any saved XML read
    // there.
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName, &setup);
}

void TarvikStandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput, const String& preferredDefaultDeviceName,
                                                           const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions)
{
    std::unique_ptr<XmlElement> savedState;

    if (settings != nullptr)
    {
        const auto savedSetup = settings->getValue (audioSetupKey);
        if (savedSetup.isNotEmpty())
            savedState = ta::CheckedXml::parse (savedSetup, "saved audio device setup");
        if (savedState == nullptr && savedSetup.isNotEmpty())
            Logger::writeToLog ("Error: the saved audio device setup (\"" + audioSetupKey
                                + "\") could not be read; the default devices are opened");

        // A missing key gives true, so the first start is muted.
        shouldMuteInput.setValue (settings->getBoolValue (shouldMuteInputKey, true));
    }

    auto totalInChannels = 0, totalOutChannels = 0;
    if (channelConfiguration.size() > 0)
    {
        totalInChannels = channelConfiguration[0].numIns;
        totalOutChannels = channelConfiguration[0].numOuts;
    }
    else if (processor != nullptr)
    {
        totalInChannels = processor->getMainBusNumInputChannels();
        totalOutChannels = processor->getMainBusNumOutputChannels();
    }

    // A MIDI effect without audio channels still gets one output, so a device opens and callbacks
    // keep driving the processor.
    if (totalInChannels == 0 && totalOutChannels == 0 && processor != nullptr && processor->isMidiEffect())
        totalOutChannels = 1;

    // Input channels are requested only when enableAudioInput is true. The final true lets the
    // manager fall back to a default device when the requested one fails.
    deviceManager.initialise (enableAudioInput ? totalInChannels : 0, totalOutChannels, savedState.get(), true,
                              preferredDefaultDeviceName, preferredSetupOptions);

    // Without any device (no sound card, no JACK server) the manager has no current type, and the
    // device page would show nothing at all: the first type becomes current so the page shows
    // its rows with no device chosen. Nothing is opened and nothing is remembered as a choice.
    if (deviceManager.getCurrentAudioDeviceType().isEmpty())
        if (auto* firstType = deviceManager.getAvailableDeviceTypes().getFirst())
            deviceManager.setCurrentAudioDeviceType (firstType->getTypeName(), false);
}

void TarvikStandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The manager keeps the last chosen setup even while that device is absent, so a run
    // without the interface does not forget it.
    if (auto xml = deviceManager.createStateXml())
        settings->setValue (audioSetupKey, xml.get());

    // The mute choice is saved even when the manager returned no state to store.
    settings->setValue (shouldMuteInputKey, (bool) shouldMuteInput.getValue());
}

//==============================================================================
String TarvikStandalonePluginHolder::getFilePatterns (const String& fileSuffix)
{
    if (fileSuffix.isEmpty())
        return {};

    // "xml" and ".xml" both give "*.xml".
    return (fileSuffix.startsWith (".") ? "*" : "*.") + fileSuffix;
}

File TarvikStandalonePluginHolder::getLastFile() const
{
    File f;

    if (settings != nullptr)
        f = File (settings->getValue (lastStateFileKey));

    // An empty or missing setting compares equal to File(), so the user's documents folder is
    // offered instead.
    if (f == File())
        f = File::getSpecialLocation (File::userDocumentsDirectory);

    return f;
}

void TarvikStandalonePluginHolder::setLastFile (const FileChooser& chooser)
{
    setLastFile (chooser.getResult());
}

void TarvikStandalonePluginHolder::setLastFile (const File& file)
{
    if (settings != nullptr)
        settings->setValue (lastStateFileKey, file.getFullPathName());
}

void TarvikStandalonePluginHolder::askUserToSaveState (const String& fileSuffix)
{
    askUserForStateFile (true, fileSuffix);
}

void TarvikStandalonePluginHolder::askUserToLoadState (const String& fileSuffix)
{
    askUserForStateFile (false, fileSuffix);
}

void TarvikStandalonePluginHolder::askUserForStateFile (bool save, const String& fileSuffix)
{
    // Any earlier chooser is replaced and destroyed here.
    stateChooser = std::make_unique<FileChooser> (TRANS (save ? "Save current state" : "Load a saved state"), getLastFile(),
                                                  getFilePatterns (fileSuffix));
    const auto flags = save ? FileBrowserComponent::saveMode | FileBrowserComponent::canSelectFiles
                                  | FileBrowserComponent::warnAboutOverwriting
                            : FileBrowserComponent::openMode | FileBrowserComponent::canSelectFiles;

    launchChooser (*stateChooser, flags, [this, save] (const File& chosen)
                   {
                       // A cancelled chooser returns no file and changes nothing.
                       if (chosen == File())
                           return;

                       // The chosen file is remembered before the save or load runs, even if that
                       // then fails.
                       setLastFile (chosen);
                       if (save)
                           saveStateToFile (chosen);
                       else
                           loadStateFromFile (chosen);
                   });
}

bool TarvikStandalonePluginHolder::saveStateToFile (const File& file)
{
    MemoryBlock data;
    // With no processor the data stays empty, and an empty file is written.
    if (processor != nullptr)
        processor->getStateInformation (data);

    // Written beside the target and moved over it, so a failed write never leaves a cut-off file.
    TemporaryFile temporary (file);
    const auto written = [&]
    {
        FileOutputStream out (temporary.getFile());
        // The comma operator flushes first, so a write error held in the buffer shows in
        // getStatus.
        return out.openedOk() && out.write (data.getData(), data.getSize()) && (out.flush(), out.getStatus().wasOk());
    }();

    // On either failure the TemporaryFile destructor deletes the temporary copy, and the target
    // stays as it was.
    if (! written || ! temporary.overwriteTargetFileWithTemporary())
    {
        Logger::writeToLog ("Error: could not write the state file " + file.getFullPathName());
        showWarning (TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
        return false;
    }

    return true;
}

bool TarvikStandalonePluginHolder::loadStateFromFile (const File& file)
{
    MemoryBlock data;
    // An existing empty file is not an error: it passes a size of 0 to setStateInformation.
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
    {
        Logger::writeToLog ("Error: could not read the state file " + file.getFullPathName());
        showWarning (TRANS ("Error whilst loading"), TRANS ("Couldn't read from the specified file!"));
        return false;
    }

    if (processor != nullptr)
        processor->setStateInformation (data.getData(), (int) data.getSize());

    return true;
}

//==============================================================================
void TarvikStandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                                                     float* const* outputChannelData, int numOutputChannels,
                                                                     int numSamples, const AudioIODeviceCallbackContext& context)
{
    // A relaxed load is enough, because the flag orders no other data.
    if (inputMuteFlag.load (std::memory_order_relaxed))
    {
        // Zeros instead of the device input; with a block the buffer cannot cover, no input at
        // all (the player then feeds the processor silence itself).
        if (numInputChannels <= silentInputBuffer.getNumChannels() && numSamples <= silentInputBuffer.getNumSamples())
        {
            inputChannelData = silentInputBuffer.getArrayOfReadPointers();
        }
        else
        {
            inputChannelData = nullptr;
            numInputChannels = 0;
        }
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                             numSamples, context);
}

void TarvikStandalonePluginHolder::audioDeviceAboutToStart (AudioIODevice* device)
{
    // The buffer is allocated here, outside the audio callback, for the active input channels and
    // the current buffer size.
    silentInputBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(), device->getCurrentBufferSizeSamples());
    silentInputBuffer.clear();

    player.audioDeviceAboutToStart (device);
    // The player's MIDI output follows whatever default output the manager has when the device
    // starts.
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void TarvikStandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    // The buffer is released while stopped; the next start sizes it again.
    silentInputBuffer.setSize (0, 0);
}

void TarvikStandalonePluginHolder::valueChanged (Value& value)
{
    // This runs on the message thread and copies the choice into the atomic the audio thread
    // reads.
    if (value.refersToSameSourceAs (shouldMuteInput))
        inputMuteFlag = (bool) shouldMuteInput.getValue();
}

void TarvikStandalonePluginHolder::timerCallback()
{
    const auto newMidiInputs = MidiInput::getAvailableDevices();

    if (newMidiInputs == knownMidiInputs)
        return;

    // Vanished inputs are disabled and newly seen ones enabled. An input that stayed present keeps
    // whatever state the user gave it.
    for (auto& oldDevice : knownMidiInputs)
        if (! newMidiInputs.contains (oldDevice))
            deviceManager.setMidiInputDeviceEnabled (oldDevice.identifier, false);

    for (auto& newDevice : newMidiInputs)
        if (! knownMidiInputs.contains (newDevice))
            deviceManager.setMidiInputDeviceEnabled (newDevice.identifier, true);

    knownMidiInputs = newMidiInputs;
}

//==============================================================================
void TarvikStandalonePluginHolder::DeviceManager::createAudioDeviceTypes (OwnedArray<AudioIODeviceType>& types)
{
    // The factory is read each time the manager creates its types, so it must be set before the
    // holder is built.
    if (deviceTypeFactory != nullptr)
        deviceTypeFactory (types);
    else
        AudioDeviceManager::createAudioDeviceTypes (types);
}

//==============================================================================
void TarvikStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceAboutToStart (AudioIODevice* device)
{
    // The pointer arrays are sized here so that splitting a callback never allocates. A reported
    // buffer size of 0 disables splitting.
    maximumSize = device->getCurrentBufferSizeSamples();
    inputPointers.resize ((size_t) device->getActiveInputChannels().countNumberOfSetBits());
    outputPointers.resize ((size_t) device->getActiveOutputChannels().countNumberOfSetBits());

    inner.audioDeviceAboutToStart (device);
}

void TarvikStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData, int numOutputChannels,
    int numSamples, const AudioIODeviceCallbackContext& context)
{
    // More channels than the device announced at start cannot be cut here without allocating:
    // those callbacks (and a device that reported no buffer size) go through whole.
    if (maximumSize <= 0 || numSamples <= maximumSize || numInputChannels > (int) inputPointers.size()
        || numOutputChannels > (int) outputPointers.size())
    {
        inner.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels,
                                                numSamples, context);
        return;
    }

    // With a maximum of 256, a 600-sample callback is passed on as 256, 256 and 88 samples at
    // offsets 0, 256 and 512. Null channel pointers stay null, and each piece receives the same
    // context.
    for (int position = 0; position < numSamples; position += maximumSize)
    {
        const auto length = jmin (maximumSize, numSamples - position);

        for (int ch = 0; ch < numInputChannels; ++ch)
            inputPointers[(size_t) ch] = inputChannelData[ch] != nullptr ? inputChannelData[ch] + position : nullptr;
        for (int ch = 0; ch < numOutputChannels; ++ch)
            outputPointers[(size_t) ch] = outputChannelData[ch] != nullptr ? outputChannelData[ch] + position : nullptr;

        inner.audioDeviceIOCallbackWithContext (inputPointers.data(), numInputChannels, outputPointers.data(),
                                                numOutputChannels, length, context);
    }
}

void TarvikStandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    // Stopping only forwards; the size and pointer arrays are reset at the next start.
    inner.audioDeviceStopped();
}
} // namespace juce
