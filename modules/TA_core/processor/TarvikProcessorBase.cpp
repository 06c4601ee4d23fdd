// Implements the plug-in base: the host's bus-layout rule, channel configuration derived from
// channel counts and mono-input mode, publishing into "GuiState", DSP-quality access, parameter
// reads, the latency line and preset-manager wiring. numChannelsChanged caches the channel counts
// in atomics and writes them to "GuiState" only where mayTouchGuiStateHere allows. "monoInputMode"
// is stored in the tree, and the tree listener copies it into an atomic so getChannelConfig can be
// read from any thread. The constructor runs this class's own channel setup because derived
// overrides cannot be dispatched to yet.
TarvikProcessorBase::TarvikProcessorBase (juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessor (createDefaultBusLayout()),
      parameterState (state)
{
    // Installs the logger for the whole process. The destructor removes it only if it is still the
    // current one, so another instance's logger is left in place.
    juce::Logger::setCurrentLogger (&logger);
    guiState.addListener (this);
    // The listener is added first, so this write already sets the atomic mirror.
    guiState.setProperty (monoInputModeId, true, nullptr);

    // The derived parts do not exist yet: these are this class's own versions.
    TarvikProcessorBase::refreshChannelConfig();
    // Replaces the initial true with the host's default mono mode.
    TarvikProcessorBase::setDefaultStereoSetting();
    // Nothing has called markMessageThreadWorkStarted yet, so the counts of the default stereo
    // layout reach "GuiState" here.
    TarvikProcessorBase::numChannelsChanged();
    TarvikProcessorBase::refreshChannelConfig();
}

TarvikProcessorBase::~TarvikProcessorBase()
{
    guiState.removeListener (this);
    if (juce::Logger::getCurrentLogger() == &logger)
        juce::Logger::setCurrentLogger (nullptr);
}

juce::AudioProcessor::BusesProperties TarvikProcessorBase::createDefaultBusLayout()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

juce::AudioProcessor::BusesProperties TarvikProcessorBase::createBusLayout()
{
    return createDefaultBusLayout();
}

bool TarvikProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return isLayoutSupportedIn (layouts, wrapperType, ta::HostRules::currentHostType());
}

bool TarvikProcessorBase::isLayoutSupportedIn (const BusesLayout& layouts, WrapperType wrapper, ta::HostRules::HostType host) noexcept
{
    const auto ins = layouts.getMainInputChannels();
    const auto outs = layouts.getMainOutputChannels();

    // Example: under AAX, 2 inputs with 1 output is refused. On a host that keeps load-time
    // counts, 1 input with 2 outputs is refused because each side must be 0 or 2. Elsewhere any
    // count up to 2 per side is accepted.
    if (wrapper == wrapperType_AAX && ins > outs)
        return false;

    // A main bus that is switched off hands over nothing, whatever the host counted at load.
    const auto loadedCount = [] (int channels) { return channels == 0 || channels == 2; };
    if (ta::HostRules::keepsChannelCountsFromLoad (host) && ! (loadedCount (ins) && loadedCount (outs)))
        return false;

    return ins <= 2 && outs <= 2;
}

TarvikProcessorBase::ChannelConfig TarvikProcessorBase::channelConfigFor (int numInputs, int numOutputs, bool monoInputMode) noexcept
{
    // Examples: (1, 2) gives MonoToStereo, (1, 1) gives Mono, (0, 2) or (1, 0) give Stereo, and
    // (2, 2) follows monoInputMode.
    if (numInputs == 1 && numOutputs == 2)
        return MonoToStereo;
    if (numInputs == 1 && numOutputs == 1)
        return Mono;
    if (numInputs < 2)
        return Stereo;
    return monoInputMode ? MonoToStereo : Stereo;
}

TarvikProcessorBase::ChannelConfig TarvikProcessorBase::getChannelConfig() const
{
    // Reads only atomics, so it can be called from the audio thread.
    return channelConfigFor (getKnownNumInputChannels(), getKnownNumOutputChannels(), getIsMono());
}

juce::String TarvikProcessorBase::getChannelConfigDisplayString (ChannelConfig config)
{
    switch (config)
    {
        case Mono: return "Mono";
        case Stereo: return "Stereo";
        case MonoToStereo: return "Mono to Stereo";
        default: return "Unknown";
    }
}

void TarvikProcessorBase::refreshChannelConfig()
{
    guiState.setProperty (juce::Identifier (channelConfigPropertyId), (int) getChannelConfig(), nullptr);
}

bool TarvikProcessorBase::getIsMono() const
{
    return monoInputModeMirror.load (std::memory_order_relaxed);
}

void TarvikProcessorBase::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A missing property reads as true, the same as the mirror's start value.
    if (tree == guiState && property == monoInputModeId)
        monoInputModeMirror.store ((bool) guiState.getProperty (monoInputModeId, true), std::memory_order_relaxed);
}

void TarvikProcessorBase::valueTreeRedirected (juce::ValueTree& tree)
{
    // When the tree is replaced wholesale, mono mode is read again from the new tree.
    valueTreePropertyChanged (tree, monoInputModeId);
}

void TarvikProcessorBase::setMonoOn (bool shouldBeMono)
{
    guiState.setProperty (monoInputModeId, shouldBeMono, nullptr);
    // The configuration depends on mono mode, so it is refreshed after each write.
    refreshChannelConfig();
}

void TarvikProcessorBase::setDefaultStereoSetting()
{
    guiState.setProperty (monoInputModeId,
                          ta::HostRules::defaultMonoInputMode (ta::HostRules::currentHostType(), wrapperType),
                          nullptr);
    refreshChannelConfig();
}

void TarvikProcessorBase::numChannelsChanged()
{
    knownNumInputs.store (getTotalNumInputChannels());
    knownNumOutputs.store (getTotalNumOutputChannels());

    // If this runs off the message thread after message-thread work has begun, the counts reach
    // "GuiState" only through a later publishChannelCounts call.
    if (mayTouchGuiStateHere())
        publishChannelCounts();
}

void TarvikProcessorBase::publishChannelCounts()
{
    guiState.setProperty (numInputChannelsId, getKnownNumInputChannels(), nullptr);
    guiState.setProperty (numOutputChannelsId, getKnownNumOutputChannels(), nullptr);
    refreshChannelConfig();
}

bool TarvikProcessorBase::mayTouchGuiStateHere() const
{
    // Any thread may write before markMessageThreadWorkStarted; after it, only the message thread
    // may.
    return ! messageThreadWorkStarted.load() || juce::MessageManager::existsAndIsCurrentThread();
}

bool TarvikProcessorBase::getIsUltraQualityOn()
{
    if (dspQualityParam == nullptr)
    {
        juce::Logger::writeToLog ("Warning: dspQualityParam is nullptr");
        return false;
    }
    // Index 1 is "High" in createMakerParameters.
    return dspQualityParam->getIndex() == 1;
}

void TarvikProcessorBase::setUltraQualityOn (bool shouldBeOn)
{
    if (dspQualityParam == nullptr)
    {
        juce::Logger::writeToLog ("Warning: dspQualityParam is nullptr");
        return;
    }
    // With two choices, normalised 1 selects "High" and 0 selects "Normal".
    dspQualityParam->setValueNotifyingHost (shouldBeOn ? 1.0f : 0.0f);
}

void TarvikProcessorBase::setupSpec (double sampleRate, juce::uint32 maximumBlockSize, juce::uint32 numChannels)
{
    processSpec = { sampleRate, maximumBlockSize, numChannels };
}

int TarvikProcessorBase::getMaxChannels() const
{
    return juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
}

float TarvikProcessorBase::getParameterFloat (juce::StringRef id) const
{
    // An unknown id yields 0, which getParameterBool reads as false.
    if (auto* raw = parameterState.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

bool TarvikProcessorBase::getParameterBool (juce::StringRef id) const
{
    return getParameterFloat (id) > 0.5f;
}

juce::String TarvikProcessorBase::getParameterChoiceName (juce::StringRef id) const
{
    // An unknown id or a parameter that is not a choice gives an empty string.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameterState.getParameter (id)))
        return choice->getCurrentChoiceName();
    return {};
}

ParameterList TarvikProcessorBase::createMakerParameters()
{
    ParameterList list;
    // The parameter defaults to index 1 ("High") and is hidden from automation.
    list.push_back (std::make_unique<juce::AudioParameterChoice> (
        DspQualityParamId,
        TarvikAudio::Core::parameterNameFromId (DspQualityParamId),
        juce::StringArray { "Normal", "High" },
        1,
        juce::AudioParameterChoiceAttributes().withAutomatable (false)));
    return list;
}

void TarvikProcessorBase::prepareLatencyDelay (double sampleRate, juce::uint32 blockSize)
{
    const auto latency = calculateLatency();
    // Only preparation reports latency to the host; the update methods change the delay alone.
    setLatencySamples (latency);
    latencyDelay.prepare ({ sampleRate, blockSize, 2 });
    // The maximum delay equals the latency at preparation time.
    latencyDelay.setMaximumDelayInSamples (latency);
    latencyDelay.setDelay ((float) latency);
    latencyDelay.reset();
}

void TarvikProcessorBase::updateLatencyDelay()
{
    latencyDelay.setDelay ((float) calculateLatency());
    latencyDelay.reset();
}

void TarvikProcessorBase::updateLatencyDelayIfNeeded()
{
    const auto latency = calculateLatency();
    // The delay is reset only when the rounded delay differs from the latency, so unchanged calls
    // keep the audio history.
    if (juce::roundToInt (latencyDelay.getDelay()) != latency)
    {
        latencyDelay.setDelay ((float) latency);
        latencyDelay.reset();
    }
}

void TarvikProcessorBase::processWithLatencyDelay (juce::dsp::AudioBlock<float>& block)
{
    juce::dsp::ProcessContextReplacing<float> context (block);
    latencyDelay.process (context);
}

void TarvikProcessorBase::initializeStateAndPresetManager (StateAndPresetManager* manager)
{
    stateAndPresetManager = manager;
    if (manager == nullptr)
        return;

    // These callbacks only set the flags; nothing here clears them.
    manager->onStateLoadingStart = [this] { presetStateLoadStarted.store (true); };
    manager->onStateLoadingEnd = [this] { presetStateLoadFinished.store (true); };

    if (wrapperType == wrapperType_Standalone)
        manager->setIsStandalone (true);

    // The manager receives addresses of these members, so the members must outlive its use of
    // them.
    manager->connectCustomIrBuffers (&presetIrBufferPointers);
    manager->connectSectionStates (&sectionStates);
    manager->connectProToolsFirstLoadValue (&proToolsFirstLoadValue);
    manager->connectCurrentlyChosenSection (&currentlyChosenSection);

    const auto isProToolsAax = ta::HostRules::currentHostType() == juce::PluginHostType::AvidProTools
                            && wrapperType == wrapperType_AAX;
    // Under Pro Tools AAX, the default preset is not loaded and the undo history is not cleared
    // here.
    if (! isProToolsAax)
    {
        manager->initDefaultPreset();
        undoManager.clearUndoHistory();
    }
}

void TarvikProcessorBase::flipSectionState (int index)
{
    // Indexes outside the five section states are ignored.
    if (! juce::isPositiveAndBelow (index, (int) sectionStates.size()))
        return;

    auto& state = sectionStates[(size_t) index];
    state.store (! state.load());
    // Each flip marks the current preset as modified.
    if (stateAndPresetManager != nullptr)
        stateAndPresetManager->modifiedCurrentPreset();
}
