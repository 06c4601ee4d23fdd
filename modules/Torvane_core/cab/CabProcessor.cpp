/*
 * Runs a stereo cabinet convolution on two mono engines, one per channel, choosing among up to
 * three built-in responses decoded at construction and one user response set under a spin lock. A
 * selection goes through setSelectedImpulseResponse, which mirrors "no cabinet" to the bypass
 * parameter, hands the chosen slot to both engines and recomputes a rate-dependent gain;
 * processBlock retries a user hand-over that found the lock taken. After convolution each channel
 * is scaled by the trim gain times that rate gain. Responses marked for program normalisation are
 * normalised here and reach the engines with trimming and normalising off.
 */
namespace CabProcessorHelpers
{
bool isBuiltInSelection (int value) noexcept
{
    return value == CabProcessor::firstBuiltIn || value == CabProcessor::secondBuiltIn
        || value == CabProcessor::thirdBuiltIn;
}

size_t builtInSlotFor (int value) noexcept
{
    // Any value other than the first two maps to slot 2, so callers check isBuiltInSelection
    // first.
    return value == CabProcessor::firstBuiltIn ? 0 : (value == CabProcessor::secondBuiltIn ? 1 : 2);
}

// Cuts the samples below the threshold at both ends, keeping the union of the channels' loud ranges.
void trimImpulseResponse (juce::AudioBuffer<float>& buffer, float threshold)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // Both start at the full length and only shrink, so the smallest lead and trail across
    // channels survive, keeping every channel's loud part.
    int lead = numSamples, trail = numSamples;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        // A silent channel leaves first at numSamples and last at -1.
        int first = numSamples, last = -1;

        for (int i = 0; i < numSamples; ++i)
        {
            if (std::abs (samples[i]) >= threshold)
            {
                if (first == numSamples)
                    first = i;
                last = i;
            }
        }

        lead = juce::jmin (lead, first);
        // E.g. 100 samples loud from 10 to 89: first is 10 and trail is 100 - 90 = 10, so 80
        // samples remain.
        trail = juce::jmin (trail, last < 0 ? numSamples : numSamples - (last + 1));
    }

    // With nothing at or above the threshold, one zero sample per channel is left rather than an
    // empty buffer.
    if (numChannels == 0 || numSamples == 0 || lead == numSamples)
    {
        buffer.setSize (numChannels, 1);
        buffer.clear();
        return;
    }

    const auto length = juce::jmax (1, numSamples - lead - trail);
    juce::AudioBuffer<float> trimmed (numChannels, length);

    for (int ch = 0; ch < numChannels; ++ch)
        trimmed.copyFrom (ch, 0, buffer, ch, lead, length);

    buffer = std::move (trimmed);
}
} // namespace CabProcessorHelpers

CabProcessor::CabProcessor (const CabConfig& config)
    : TarvikProcessorModuleBase ("Cab", 0,
                                 BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      normaliseBuiltInIRs (config.normaliseBuiltInIRs),
      normaliseUserIR (config.normaliseUserIR),
      convolveCallback ([this] (juce::AudioBuffer<float>& buffer) { convolve (buffer); })
{
    // Lets createReaderFor decode the embedded bytes in any of the basic formats.
    formatManager.registerBasicFormats();

    // Entries beyond the built-in slots are ignored.
    const auto numListed = juce::jmin (config.impulseResponses.size(), CabConfig::maxImpulseResponses);

    for (size_t k = 0; k < numListed; ++k)
    {
        const auto& ir = config.impulseResponses[k];
        // Built-ins are normalised only when the config asks, and never trimmed here; a rejected
        // entry leaves its slot untouched.
        if (ir.data != nullptr && ir.size > 0 && ir.sampleRate > 0.0)
            initializeImpulseResponse (builtInImpulseResponses[k], ir.data, ir.size, ir.sampleRate, normaliseBuiltInIRs, true);
    }

    moduleTree.setProperty (convolutionOutId, (double) defaultTrimDb, nullptr);
}

CabProcessor::~CabProcessor() = default;

void CabProcessor::initializeImpulseResponse (choc::audio::AudioFileData& slot, const char* data, int size,
                                              double sampleRate, bool trimAndNormalise, bool skipTrim)
{
    if (sampleRate == 0.0)
    {
        juce::Logger::writeToLog ("Trying to initialize an IR with sampleRate 0.0!!!");
        return;
    }

    if (data == nullptr || size <= 0)
    {
        juce::Logger::writeToLog ("Error: a built-in impulse response has no data; its slot stays empty.");
        return;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (
        formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, (size_t) size, false)));

    if (reader == nullptr)
    {
        juce::Logger::writeToLog ("Error: a built-in impulse response could not be decoded; its slot stays empty.");
        return;
    }

    // Reads the whole response, every channel, in one call.
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

    slot = normaliseInpulseResponse (buffer, sampleRate, trimAndNormalise, skipTrim);
}

choc::audio::AudioFileData CabProcessor::normaliseInpulseResponse (juce::AudioBuffer<float>& buffer, double sampleRate,
                                                                   bool trimAndNormalise, bool skipTrim)
{
    // When off, the buffer is stored as read, and handOverSelection lets the convolution trim and
    // normalise it instead.
    if (trimAndNormalise)
    {
        juce::Logger::writeToLog ("Trimming and Normalising IR manually!");

        if (! skipTrim)
            CabProcessorHelpers::trimImpulseResponse (buffer, trimThreshold);

        // Serialises the shared normaliser against reset, which may run on another thread.
        const juce::SpinLock::ScopedLockType lock (normaliserLock);
        normaliser.prepare ({ sampleRate, (juce::uint32) buffer.getNumSamples(), (juce::uint32) buffer.getNumChannels() });
        normaliser.normaliseImpulseResponse (buffer, sampleRate, true);
    }

    return ta::toAudioFileData (buffer, sampleRate);
}

void CabProcessor::setUserImpulseResponse (choc::audio::AudioFileData ir)
{
    const juce::SpinLock::ScopedLockType lock (userImpulseResponseLock);
    std::swap (userImpulseResponse, ir);
    // The previous response is freed here, after the lock is released.
}

choc::audio::AudioFileData CabProcessor::getUserImpulseResponse() const
{
    const juce::SpinLock::ScopedLockType lock (userImpulseResponseLock);
    // Returns a copy taken while the lock is held.
    return userImpulseResponse;
}

void CabProcessor::setSelectedImpulseResponse (int value, bool loadNow)
{
    // Stored first, so updateSampleRateGain and a retried hand-over see the new selection.
    selectedImpulseResponse.store (value);

    // 1 means bypassed, so "no cabinet" turns the bypass on and any other choice turns it off.
    if (bypassParameter != nullptr)
        bypassParameter->setValueNotifyingHost (value == noCabinet ? 1.0f : 0.0f);

    handOverSelection (value, loadNow);
    updateSampleRateGain();
}

void CabProcessor::handOverSelection (int value, bool loadNow)
{
    using Trim = juce::dsp::Convolution::Trim;
    using Normalise = juce::dsp::Convolution::Normalise;

    const auto handOver = [this, loadNow] (const choc::audio::AudioFileData& slot, bool programNormalised)
    {
        // A slot with no decoded response is skipped and both engines keep their current one.
        if (slot.sampleRate == 0.0)
        {
            juce::Logger::writeToLog ("Trying to select an IR with sampleRate 0.0!!!");
            return;
        }

        // Responses already normalised here skip the engines' own trim and normalise; all others
        // get both.
        const auto trim = programNormalised ? Trim::no : Trim::yes;
        const auto normalise = programNormalised ? Normalise::no : Normalise::yes;
        leftEngine.setImpulseResponse (slot, loadNow, trim, normalise);
        rightEngine.setImpulseResponse (slot, loadNow, trim, normalise);
    };

    // Values that are neither built-in nor user hand nothing over.
    if (CabProcessorHelpers::isBuiltInSelection (value))
    {
        handOver (builtInImpulseResponses[CabProcessorHelpers::builtInSlotFor (value)], normaliseBuiltInIRs);
    }
    else if (value == userIR)
    {
        // A try-lock, so this never waits on the setter; a busy lock sets a flag that processBlock
        // later consumes.
        const juce::SpinLock::ScopedTryLockType lock (userImpulseResponseLock);

        if (lock.isLocked())
            handOver (userImpulseResponse, normaliseUserIR);
        else
            handOverRetry.store (true);
    }
}

void CabProcessor::updateSampleRateGain()
{
    const auto value = selectedImpulseResponse.load();
    const auto rate = currentSampleRate.load();
    const bool programNormalised = (value == userIR && normaliseUserIR) || (CabProcessorHelpers::isBuiltInSelection (value) && normaliseBuiltInIRs);

    // Engine-normalised responses scale by 1/sqrt(rate/reference), e.g. at four times the
    // reference rate the gain is 0.5; a rate that is not positive or NaN gives 1.
    sampleRateGain.store (programNormalised || ! (rate > 0.0) ? 1.0f
                                                              : (float) (1.0 / std::sqrt (rate / referenceSampleRateHz)));
}

void CabProcessor::setTrimDB (float dB)
{
    moduleTree.setProperty (convolutionOutId, (double) dB, nullptr);
    // Decibels to gain as 10^(dB/20), e.g. -6 dB gives about 0.501; at or below the floor the
    // output is silenced.
    trimGain.store (dB > trimFloorDb ? std::pow (10.0f, dB * 0.05f) : 0.0f);
}

void CabProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // A missing property falls back to the default trim.
    if (property == convolutionOutId)
        setTrimDB ((float) moduleTree.getProperty (convolutionOutId, (double) defaultTrimDb));
}

void CabProcessor::prepareModule (double sampleRate, int maximumBlockSize)
{
    // Stored before the gain is recomputed, which reads this rate.
    currentSampleRate.store (sampleRate);
    leftEngine.prepare (sampleRate, maximumBlockSize);
    rightEngine.prepare (sampleRate, maximumBlockSize);
    updateSampleRateGain();
}

void CabProcessor::releaseModule()
{
    reset();
}

void CabProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // The flag is only consumed while the module is usable, and the retry runs only if the user
    // response is still selected.
    if (isUsable() && handOverRetry.exchange (false) && selectedImpulseResponse.load() == userIR)
        handOverSelection (userIR, false);

    processWithBypassChecks (EffectType::insert, buffer, convolveCallback);
}

void CabProcessor::convolve (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = (size_t) buffer.getNumSamples();

    // Each engine gets a one-channel view of its channel; a mono buffer runs the left engine only.
    if (numChannels > 0)
        leftEngine.process (juce::dsp::AudioBlock<float> (buffer.getArrayOfWritePointers(), 1, numSamples));

    if (numChannels > 1)
        rightEngine.process (juce::dsp::AudioBlock<float> (buffer.getArrayOfWritePointers() + 1, 1, numSamples));

    const auto gain = trimGain.load() * sampleRateGain.load();

    // Skips the multiply when the buffer is marked as cleared, since scaling zeros changes
    // nothing.
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), gain, (int) numSamples);
}

void CabProcessor::reset()
{
    leftEngine.reset();
    rightEngine.reset();

    // Each response is normalised from freshly prepared filters, so a reset that finds the normaliser
    // busy can be skipped.
    const juce::SpinLock::ScopedTryLockType lock (normaliserLock);
    if (lock.isLocked())
        normaliser.reset();
}

juce::AudioProcessorEditor* CabProcessor::createEditor()
{
    return new CabProcessorEditor (*this);
}
