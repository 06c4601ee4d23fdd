/*
 * Supplies what the processing modules share: a bypass parameter, a settings tree the module
 * listens to, and a bypass mixer that crossfades dry and processed audio. Preparation runs inside
 * runGuarded, and any exception leaves the module passing audio on unprocessed until a later
 * preparation succeeds. processWithBypassChecks wraps a module's process step. It mirrors a linked
 * bypass, fades out while a skip flag is raised, ramps into or out of bypass, and resets the
 * module when a ramp ends.
 */
namespace
{
// The normalised value, as the host would see it; 0.5 or more counts as on.
bool isOn (const juce::AudioParameterBool& parameter) noexcept
{
    // getValue is reached through juce::AudioProcessorParameter, where it is public.
    return static_cast<const juce::AudioProcessorParameter&> (parameter).getValue() >= 0.5f;
}
} // namespace

TarvikProcessorModuleBase::TarvikProcessorModuleBase (const juce::String& moduleName, int maxWetLatencyInSamples,
                                                      const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      bypassParameter (std::make_shared<juce::AudioParameterBool> (juce::ParameterID { "bypass" }, "Bypass", false)),
      name (moduleName),
      moduleTree (juce::Identifier (moduleName)),
      bypassMixer (maxWetLatencyInSamples, bypassParameter.get())
{
    // Registered here and removed in the destructor, so tree changes reach
    // valueTreePropertyChanged for the module's whole life.
    moduleTree.addListener (this);
}

TarvikProcessorModuleBase::~TarvikProcessorModuleBase()
{
    moduleTree.removeListener (this);
}

// Catches everything, because an exception leaving this noexcept function would terminate the
// program; the log call is guarded for the same reason. On failure it marks the module unusable
// and returns false.
template <typename Step>
bool TarvikProcessorModuleBase::runGuarded (const char* what, Step&& step) noexcept
{
    juce::String problem;
    try
    {
        step();
        return true;
    }
    catch (const std::exception& e)
    {
        problem = e.what();
    }
    catch (...)
    {
        problem = "unknown exception";
    }

    preparationFailed.store (true, std::memory_order_release);
    try
    {
        juce::Logger::writeToLog ("Error: module " + name + " could not be " + what + " (" + problem
                                  + "); it passes its input on unprocessed until it is prepared again");
    }
    catch (...)
    {
    }
    return false;
}

void TarvikProcessorModuleBase::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Unusable while it is being prepared; usable again only when every step succeeded.
    preparationFailed.store (true, std::memory_order_release);
    // Shared state is prepared first, then the module; if the shared step throws, prepareModule
    // does not run.
    if (runGuarded ("prepared", [&] { prepareSharedState (sampleRate, maximumBlockSize);
                                      prepareModule (sampleRate, maximumBlockSize); }))
        preparationFailed.store (false, std::memory_order_release);
}

void TarvikProcessorModuleBase::releaseResources()
{
    // A release that throws also marks the module unusable until the next successful preparation.
    runGuarded ("released", [this] { releaseModule(); });
}

void TarvikProcessorModuleBase::prepareSharedState (double sampleRate, int maximumBlockSize)
{
    // Sized for the wider bus side: stereo in and out gives 2 channels. A negative block size
    // becomes 0.
    const int channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    const int maxBlock = juce::jmax (0, maximumBlockSize);

    bypassMixer.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels });

    silentDryBuffer.setSize (channels, maxBlock);
    silentDryBuffer.clear();

    // The ramp length is in samples; a skipFadeTime of 0.01 s at 48 kHz gives 480. The gain starts
    // at full.
    skipFade.reset (juce::jmax (0, (int) std::floor (sampleRate * skipFadeTime)));
    skipFade.setCurrentAndTargetValue (1.0f);
}

void TarvikProcessorModuleBase::numChannelsChanged()
{
    bypassMixer.updateBufferChannelCount (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()));
}

void TarvikProcessorModuleBase::processWithBypassChecks (EffectType type, juce::AudioBuffer<float>& buffer,
                                                         const std::function<void (juce::AudioBuffer<float>&)>& process)
{
    juce::ScopedNoDenormals noDenormals;

    if (auto linked = linkedBypassParameter.lock(); linked != nullptr && bypassParameter != nullptr)
    {
        // The linked parameter wins: its state is copied into the module's own bypass and reported
        // to the host.
        const bool linkedOn = isOn (*linked);
        const bool ownOn = isOn (*bypassParameter);
        if (linkedOn != ownOn)
            bypassParameter->setValueNotifyingHost (linkedOn ? 1.0f : 0.0f);
    }

    if (! isUsable())
    {
        passUnprocessed (type, buffer);
        return;
    }

    // A bypass change made on another thread since the last block starts its ramp here.
    bypassMixer.applyPendingChanges();

    const bool silenceFlagUp = skipFlag != nullptr && skipFlag->load (std::memory_order_acquire);
    // Raising the flag ramps the gain down to 0. Lowering it restores full gain at once, with no
    // fade-in.
    if (silenceFlagUp)
        skipFade.setTargetValue (0.0f);
    else
        skipFade.setCurrentAndTargetValue (1.0f);

    // Once the fade-out has finished, the module is skipped entirely.
    if (silenceFlagUp && ! skipFade.isSmoothing())
    {
        passUnprocessed (type, buffer);
        return;
    }

    const bool bypassed = bypassParameter != nullptr && isOn (*bypassParameter);
    if (bypassed && ! bypassMixer.isSmoothing())
    {
        passUnprocessed (type, buffer);
        return;
    }

    if (bypassMixer.isSmoothing())
    {
        // The dry side of the crossfade is the input for an insert and silence for a wet-only
        // effect.
        if (type == EffectType::insert)
        {
            bypassMixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (buffer)));
        }
        else
        {
            const int numChannels = buffer.getNumChannels();
            const int numSamples = buffer.getNumSamples();
            if (silentDryBuffer.getNumChannels() != numChannels || silentDryBuffer.getNumSamples() != numSamples)
                silentDryBuffer.setSize (numChannels, numSamples, false, false, true);
            if (! silentDryBuffer.hasBeenCleared())
                silentDryBuffer.clear();
            bypassMixer.pushDrySamples (juce::dsp::AudioBlock<const float> (std::as_const (silentDryBuffer)));
        }

        process (buffer);
        bypassMixer.mixWetSamples (juce::dsp::AudioBlock<float> (buffer));

        // The ramp ended in this block, so the module's state is reset.
        if (! bypassMixer.isSmoothing())
            reset();
    }
    else
    {
        process (buffer);
    }

    // The fade gain is applied on top of the processed output, and reaching silence resets the
    // module.
    if (skipFadeTime > 0.0 && skipFade.isSmoothing())
    {
        skipFade.applyGain (buffer, buffer.getNumSamples());
        if (! skipFade.isSmoothing())
            reset();
    }
}

void TarvikProcessorModuleBase::passUnprocessed (EffectType type, juce::AudioBuffer<float>& buffer)
{
    // An insert keeps its input as its output; a wet-only effect outputs silence.
    if (type == EffectType::wetOnly && ! buffer.hasBeenCleared())
        buffer.clear();
}

void TarvikProcessorModuleBase::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, false);
    if (auto xml = moduleTree.createCopy().createXml())
    {
        const auto text = xml->toString();
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

void TarvikProcessorModuleBase::setStateInformation (const void* data, int sizeInBytes)
{
    // State that is missing, empty or unreadable leaves the current settings untouched.
    if (data == nullptr || sizeInBytes <= 0)
    {
        juce::Logger::writeToLog ("Error: empty state for module " + name + "; its settings are kept.");
        return;
    }

    const auto xml = ta::CheckedXml::parse (data, (size_t) sizeInBytes, "state of module " + name);
    const auto parsed = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    if (! parsed.isValid())
    {
        juce::Logger::writeToLog ("Error: unreadable state for module " + name + "; its settings are kept.");
        return;
    }

    // Copying into the live tree notifies its listeners, so the module takes up the restored
    // settings.
    moduleTree.copyPropertiesAndChildrenFrom (parsed, nullptr);
}
