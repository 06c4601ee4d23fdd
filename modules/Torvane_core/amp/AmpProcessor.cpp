// The amp module soft-clips the host signal between two trims, resamples it to the model rate, and
// runs the current model or a crossfade of two. Each model runs between its own gain, equaliser
// and high-pass stages, and the result is resampled back to the host rate and scaled by the skip
// gate's gain. Setters write the configuration's atomics, which the audio thread reads; three dB
// values are mirrored in the module tree, and tree changes return through those setters. Models
// are built once for each rate and block size. A two-slot cache keeps the audio thread from
// searching for containers on every chunk.
AmpProcessor::AmpProcessor (SkipGate<float>& gate, std::unique_ptr<TorvaneConfigBase> configuration)
    : TarvikProcessorModuleBase ("Amp", 0,
                                 BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      config (std::move (configuration)),
      skipGate (gate)
{
    modelStates.max_load_factor (1.0f);

    // With no configuration nothing is registered, and every later method returns before it
    // touches the config, so the module leaves its audio unchanged.
    if (config == nullptr)
    {
        juce::Logger::writeToLog ("Error: amp module built without a configuration; it passes audio through");
        return;
    }

    // Mirrors the config's three dB values into the tree, so the editor's bound controls start
    // from them.
    setDefaultDevValues();

    // Process-wide: the NAM core evaluates tanh with its fast approximation from now on.
    nam::activations::Activation::enable_fast_tanh();

    // Two passes: all factories are registered first and the JSON models after them, however the
    // list interleaves the two.
    for (auto& registration : config->registrations)
        if (registration.registerFactory)
            registration.registerFactory (modelsManager, registration.id);

    for (auto& registration : config->registrations)
    {
        if (! registration.registerJson)
            continue;

        const auto result = registration.registerJson (modelsManager, registration.id, registration.data, registration.size);
        if (result.failed())
            juce::Logger::writeToLog ("Error: " + result.getErrorMessage());
    }

    // The config fills modelStates, keyed by each model's container; findState searches this map.
    config->setupModelStates (modelsManager, modelStates);
}

AmpProcessor::~AmpProcessor()
{
    // The editor binding and the graph may still hold the tree; no property change may reach us now.
    moduleTree.removeListener (this);
}

void AmpProcessor::setDefaultDevValues()
{
    moduleTree.setProperty (ampClipperInId, config->clipperInputDb.load(), nullptr);
    moduleTree.setProperty (ampClipperOutId, config->clipperOutputDb.load(), nullptr);
    moduleTree.setProperty (ampDspOutId, config->dspOutputDb.load(), nullptr);
}

//==============================================================================
void AmpProcessor::prepareModule (double sampleRate, int maximumBlockSize)
{
    if (config == nullptr)
        return;

    config->hostSampleRate = sampleRate;
    // A block size of 0 keeps processBlock from doing anything until a later preparation.
    preparedBlockSize = juce::jmax (0, maximumBlockSize);
    // Cached container and state pointers are dropped, because the models may be rebuilt below.
    forgetCachedModels();

    // The resampler reports how long one prepared host block is at the model rate; every
    // model-rate buffer and state is sized to that length.
    const int modelBlock = resampler.prepareToPlay (preparedBlockSize, sampleRate, config->modelSampleRate, 2);
    juce::dsp::ProcessSpec modelSpec { config->modelSampleRate, (juce::uint32) modelBlock, 2 };

    if (incomingModelBuffer.getNumChannels() != 2 || incomingModelBuffer.getNumSamples() != modelBlock)
        incomingModelBuffer.setSize (2, modelBlock);

    const float knob = config->knobValue.load();
    modelsManager.getCrossfader().resetTo (config->getCurrentModelId());
    modelsManager.warmUpKnobValue.store (knob);

    buildAndWarmModels (modelSpec);

    // Each state is sized for the model rate and jumped to the stored knob, so playback starts
    // without gain ramps from stale values.
    for (auto& [container, state] : modelStates)
    {
        state->prepare (modelSpec);
        state->reset (knob);
    }

    reportMissingModel();
}

// Builds and warms the models for a coming preparation without touching the block size, the
// buffers or the model states. A later prepareModule at the same rate with no larger block then
// finds builtModelSpec matching and skips the rebuild.
void AmpProcessor::prepareModelsAhead (double sampleRate, int maximumBlockSize)
{
    // The negated comparison also rejects a NaN rate.
    if (config == nullptr || ! (sampleRate > 0.0))
        return;

    forgetCachedModels();
    const int hostBlockSize = juce::jmax (0, maximumBlockSize);
    const int modelBlock = resampler.prepareToPlay (hostBlockSize, sampleRate, config->modelSampleRate, 2);

    modelsManager.getCrossfader().resetTo (config->getCurrentModelId());
    modelsManager.warmUpKnobValue.store (config->knobValue.load());
    buildAndWarmModels ({ config->modelSampleRate, (juce::uint32) modelBlock, 2 });
}

void AmpProcessor::buildAndWarmModels (const juce::dsp::ProcessSpec& modelSpec)
{
    // Models built and warmed before for this rate and at least this block size serve it as they
    // are: since then they have rested warm or played, and the current model's state is reset by
    // every preparation. Building them again would only cost the time (a good part of a second),
    // once by the host's preparing thread and again when the graph prepares the module.
    if (builtModelSpec.numChannels == modelSpec.numChannels && builtModelSpec.numChannels > 0
        && juce::approximatelyEqual (builtModelSpec.sampleRate, modelSpec.sampleRate)
        && builtModelSpec.maximumBlockSize >= modelSpec.maximumBlockSize)
        return;

    // The spec is cleared first, so a throw leaves no spec matching and the next call tries again.
    // Example: models built for 48 kHz at 512 serve 48 kHz at 256, but not 44.1 kHz or a block of
    // 1024.
    builtModelSpec = {};
    try
    {
        modelsManager.prepare (modelSpec, true);
        builtModelSpec = modelSpec;
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog ("Error: amp models could not be prepared: " + juce::String (e.what()));
    }
}

void AmpProcessor::releaseModule()
{
    // Release returns the crossfader and the model states to their starting point; nothing is
    // freed here.
    reset();
}

// Runs prepareModule's steps without building models or sizing anything: the crossfader returns to
// the current model and every state jumps to the stored knob.
void AmpProcessor::reset()
{
    if (config == nullptr)
        return;

    forgetCachedModels();
    const float knob = config->knobValue.load();
    modelsManager.getCrossfader().resetTo (config->getCurrentModelId());
    modelsManager.warmUpKnobValue.store (knob);

    for (auto& [container, state] : modelStates)
        state->reset (knob);

    reportMissingModel();
}

void AmpProcessor::reportMissingModel()
{
    const auto id = config->getCurrentModelId();
    if (modelsManager.getContainer (id) == nullptr)
        juce::Logger::writeToLog ("Error: amp model " + id.toString() + " is not available; the amp stage leaves its signal unmodelled");
}

void AmpProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    nonRealtime.store (isNonRealtime);
}

juce::AudioProcessorEditor* AmpProcessor::createEditor()
{
    return new AmpProcessorEditor (*this);
}

//==============================================================================
AmpModelState* AmpProcessor::findState (ModelContainer* container) noexcept
{
    auto it = modelStates.find (container);
    return it != modelStates.end() ? it->second.get() : nullptr;
}

// Slot 0 caches the current model and slot 1 the crossfade target.
AmpProcessor::CachedModel AmpProcessor::lookUp (const juce::Identifier& id, int slot) noexcept
{
    auto& crossfader = modelsManager.getCrossfader();
    auto& cached = cachedModels[(size_t) slot];
    // An entry is looked up again when the id changes, when the id is null (a null id is never
    // served from the cache), or when the crossfader's preparation count has changed since the
    // entry was cached.
    if (cached.id != id || id.isNull() || cached.preparation != crossfader.preparations)
    {
        auto* container = crossfader.findContainer (id);
        cached = { id, container, findState (container), crossfader.preparations };
    }
    return cached;
}

void AmpProcessor::forgetCachedModels() noexcept
{
    cachedModels = {};
}

AmpModelState* AmpProcessor::getModelState (const juce::Identifier& id) noexcept
{
    // Unlike lookUp, this searches the models manager directly and caches nothing.
    return findState (modelsManager.getContainer (id));
}

void AmpProcessor::setDelvinParam (float knobValue, bool resetState)
{
    if (config == nullptr)
        return;

    // Stores only: the audio thread picks up the new knob on its next chunk and ramps to it
    // through the smoothers.
    config->knobValue.store (knobValue);

    // With resetState, the current model's smoothers jump straight to the new knob instead of
    // ramping, and its equaliser state is cleared.
    if (resetState)
        if (auto* state = getModelState (config->getCurrentModelId()))
            state->reset (knobValue);
}

void AmpProcessor::setClipperIOParams (float inputDb, float outputDb)
{
    if (config == nullptr)
        return;

    config->clipperInputDb.store (inputDb);
    config->clipperOutputDb.store (outputDb);
    // Writing a value the tree already holds sends no notification, so the tree listener calling
    // back into this setter does not recurse.
    moduleTree.setProperty (ampClipperInId, inputDb, nullptr);
    moduleTree.setProperty (ampClipperOutId, outputDb, nullptr);
}

// The first argument is ignored; only the output trim that follows the model is stored and
// mirrored.
void AmpProcessor::setGainParameters (float, float outputDb)
{
    if (config == nullptr)
        return;

    config->dspOutputDb.store (outputDb);
    moduleTree.setProperty (ampDspOutId, outputDb, nullptr);
}

void AmpProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (config == nullptr)
        return;

    const auto read = [this] (const juce::Identifier& id, float fallback)
    {
        return (float) moduleTree.getProperty (id, fallback);
    };

    // A change to either clipper property re-reads both and sets them together, so the pair stays
    // consistent.
    if (property == ampClipperInId || property == ampClipperOutId)
        setClipperIOParams (read (ampClipperInId, config->clipperInputDb.load()), read (ampClipperOutId, config->clipperOutputDb.load()));
    else if (property == ampDspOutId)
        setGainParameters (0.0f, read (ampDspOutId, config->dspOutputDb.load()));
}

namespace
{
// The crossfade's gains, cos and sin of (smoothstep of the fade position) * pi/2. The angle stays
// within [0, pi/2], where Taylor series to x^12 and x^11 miss by less than 3e-7: two library calls
// for every model-rate sample cost more than the whole rest of the mix. The scalar version and
// every vector lane do the same operations in the same order.
template <typename Ops>
void equalPowerGains (typename Ops::Value position, typename Ops::Value& outgoing, typename Ops::Value& incoming) noexcept
{
    const auto k = [] (float c) { return Ops::constant (c); };
    const auto& r = position;
    // x = (3 - 2r) r^2 * pi/2. Example: r = 0 gives outgoing 1 and incoming 0; r = 0.5 gives x =
    // pi/4 and both gains about 0.7071, whose squares sum to 1; r = 1 gives outgoing about 0 and
    // incoming about 1.
    const auto x = Ops::mul (Ops::mul (Ops::mul (Ops::sub (k (3.0f), Ops::mul (k (2.0f), r)), r), r), k (juce::MathConstants<float>::halfPi));
    const auto x2 = Ops::mul (x, x);
    const auto step = [&] (typename Ops::Value inner, float c) { return Ops::add (k (c), Ops::mul (x2, inner)); };

    // The sine series up to x^11 and the cosine series up to x^12, both evaluated in Horner form.
    incoming = Ops::mul (x, step (step (step (step (step (k (-1.0f / 39916800.0f), 1.0f / 362880.0f), -1.0f / 5040.0f),
                                                   1.0f / 120.0f), -1.0f / 6.0f), 1.0f));
    outgoing = step (step (step (step (step (step (k (1.0f / 479001600.0f), -1.0f / 3628800.0f), 1.0f / 40320.0f),
                                       -1.0f / 720.0f), 1.0f / 24.0f), -0.5f), 1.0f);
}

struct ScalarOps
{
    using Value = float;
    static float constant (float c) noexcept { return c; }
    static float add (float a, float b) noexcept { return a + b; }
    static float sub (float a, float b) noexcept { return a - b; }
    static float mul (float a, float b) noexcept { return a * b; }
};

void equalPowerGains (float position, float& outgoing, float& incoming) noexcept
{
    equalPowerGains<ScalarOps> (position, outgoing, incoming);
}

#if TARVIK_AMP_SSE2
struct VectorOps
{
    using Value = __m128;
    static __m128 constant (float c) noexcept { return _mm_set1_ps (c); }
    static __m128 add (__m128 a, __m128 b) noexcept { return _mm_add_ps (a, b); }
    static __m128 sub (__m128 a, __m128 b) noexcept { return _mm_sub_ps (a, b); }
    static __m128 mul (__m128 a, __m128 b) noexcept { return _mm_mul_ps (a, b); }
};

void equalPowerGains (__m128 position, __m128& outgoing, __m128& incoming) noexcept
{
    equalPowerGains<VectorOps> (position, outgoing, incoming);
}
#endif
} // namespace

//==============================================================================
void AmpProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // In each of these cases, and for the bypass and skip checks below, the block leaves exactly
    // as it came in.
    if (config == nullptr || preparedBlockSize <= 0 || ! isUsable())
        return;

    if (bypassParameter != nullptr && static_cast<juce::AudioProcessorParameter&> (*bypassParameter).getValue() >= 0.5f)
        return;

    if (skipGate.skip)
        return;

    // Every state and buffer holds two channels and one prepared block; a longer host block
    // is processed in prepared-size pieces.
    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();
    if (numChannels == 0)
        return;

    // Example: a prepared size of 512 and a host block of 1200 give chunks of 512, 512 and 176
    // samples, starting at 0, 512 and 1024.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processChunk (buffer, start, juce::jmin (preparedBlockSize, numSamples - start), numChannels);
}

void AmpProcessor::processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int numChannels)
{
    const float inputTrimDb = config->clipperInputDb.load();
    const float outputTrimDb = config->clipperOutputDb.load();

    // Trims and clipper in one pass in place: a trim of 0 dB multiplies by exactly 1, which
    // changes no sample, so the result is that of three passes with the 0 dB ones left out.
    const float inputTrim = inputTrimDb != 0.0f ? decibelsToGain (inputTrimDb) : 1.0f;
    const float outputTrim = outputTrimDb != 0.0f ? decibelsToGain (outputTrimDb) : 1.0f;

    // Input trim, clipper and output trim run in place on each channel at the host rate, before
    // upsampling.
    for (int ch = 0; ch < numChannels; ++ch)
        SoftClipper::processBlock (buffer.getWritePointer (ch, startSample), numSamples, inputTrim, outputTrim);

    juce::dsp::AudioBlock<float> hostBlock (buffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) startSample, (size_t) numSamples);
    // up holds the chunk at the model rate, m is its length, and every later model-rate stage
    // works in place on it.
    auto up = resampler.processSamplesUp (hostBlock);
    const int m = (int) up.getNumSamples();

    auto& crossfader = modelsManager.getCrossfader();
    const float knob = config->knobValue.load();

    // started is true only for the chunk in which a crossfade to a new model begins. That model is
    // reset to the knob, so it enters with no stale filter state and no gain ramp.
    const auto [incoming, started] = crossfader.processCrossfadeTo (config->getCurrentModelId(), m);
    if (started)
        if (auto* state = findState (incoming))
            state->reset (knob);

    const auto current = lookUp (crossfader.currentId, 0);
    auto* currentContainer = current.container;
    auto* currentState = current.state;
    if (currentState != nullptr)
        currentState->processSmoothers (knob, m);

    // The target slot is looked up only while crossfading; otherwise target is empty and the
    // single-model path runs.
    const auto target = crossfader.isCrossfading ? lookUp (crossfader.targetId, 1) : CachedModel {};
    auto* targetContainer = target.container;
    bool modelSamplesFiltered = false;

    if (targetContainer != nullptr)
    {
        auto* targetState = target.state;
        if (targetState != nullptr)
            targetState->processSmoothers (knob, m);

        // Both models need the same input and the current one overwrites up in place, so the
        // target gets its own copy.
        incomingModelBuffer.setSize (numChannels, m, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copy (incomingModelBuffer.getWritePointer (ch), up.getChannelPointer ((size_t) ch), m);

        juce::dsp::AudioBlock<float> incomingBlock (incomingModelBuffer.getArrayOfWritePointers(), (size_t) numChannels, (size_t) m);
        // Neither chain fuses the anti-aliasing filter, because the mix comes after both;
        // modelSamplesFiltered stays false.
        runEngineChain (targetContainer, targetState, incomingBlock, false);
        runEngineChain (currentContainer, currentState, up, false);

        // Equal-power mix along a smoothstep of the fade position: gentle at both ends. Four
        // samples at a time, the remainder one by one with the same arithmetic.
        const float* ramp = crossfader.rampBuffer.data();
        int i = 0;
       #if TARVIK_AMP_SSE2
        // The vector pass covers whole groups of four samples; the scalar loop then takes the last
        // m mod 4, for example 3 of 259.
        for (; i + 4 <= m; i += 4)
        {
            __m128 outgoingGain, incomingGain;
            equalPowerGains (_mm_loadu_ps (ramp + i), outgoingGain, incomingGain);
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* out = up.getChannelPointer ((size_t) ch) + i;
                const auto* in = incomingModelBuffer.getReadPointer (ch) + i;
                _mm_storeu_ps (out, _mm_add_ps (_mm_mul_ps (outgoingGain, _mm_loadu_ps (out)), _mm_mul_ps (incomingGain, _mm_loadu_ps (in))));
            }
        }
       #endif
        for (; i < m; ++i)
        {
            float outgoingGain, incomingGain;
            equalPowerGains (ramp[i], outgoingGain, incomingGain);
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* out = up.getChannelPointer ((size_t) ch);
                // The mix replaces the outgoing model's output in up.
                out[i] = outgoingGain * out[i] + incomingGain * incomingModelBuffer.getReadPointer (ch)[i];
            }
        }
    }
    else
    {
        // A single model's chain is the last stage before down-conversion, so it may fuse the
        // anti-aliasing filter, and it reports whether it did.
        modelSamplesFiltered = runEngineChain (currentContainer, currentState, up, true);
    }

    crossfader.justFinishedCrossfading();

    // The flag tells the down-conversion whether the engine chain has already run the
    // anti-aliasing filter on these samples.
    resampler.processSamplesDown (hostBlock, modelSamplesFiltered);

    if (skipGate.applyGain)
    {
        // The gate's gain buffer is indexed by position in the host block. Example: with 1000
        // gains and a 512-sample chunk at 512, available is 488 and the chunk's last 24 samples
        // keep their level.
        const int available = juce::jlimit (0, numSamples, (int) skipGate.gainBuffer.size() - startSample);
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch, startSample);
            juce::FloatVectorOperations::multiply (data, skipGate.gainBuffer.data() + startSample, available);
        }
    }
}

// Runs one model's whole model-rate chain in place on block: input gain, input equaliser, engine,
// then the fused output stages. Returns true only when it has also run the anti-aliasing filter.
bool AmpProcessor::runEngineChain (ModelContainer* container, AmpModelState* state, juce::dsp::AudioBlock<float>& block,
                                   bool lastBeforeDown) noexcept
{
    // Without a built model there is nothing to play; the signal stays as the clipper left it.
    if (container == nullptr || state == nullptr)
        return false;

    const auto n = (int) block.getNumSamples();
    const float outputTrimDb = config->dspOutputDb.load();
    const float outputTrim = outputTrimDb != 0.0f ? decibelsToGain (outputTrimDb) : 1.0f;
    const int numChannels = juce::jmin ((int) block.getNumChannels(), 2);

    // Everything after the model runs in one pass per channel: output equaliser, high-pass, output
    // gains and, when this chain's output goes straight down to the host rate, the anti-aliasing
    // filter of that conversion. Each filter does what it would in a pass of its own (bit for bit),
    // but their recursions, each waiting on its own previous sample, now overlap. A trim of 0 dB
    // multiplies by exactly 1.
    auto& antiAliasing = resampler.getAntiAliasingFilter();
    // Fusion requires that this is the last stage before down-conversion, that the resampler
    // filters model samples before it, and that the filter has exactly the section count the fused
    // code is compiled for.
    const bool fuseAntiAliasing = lastBeforeDown && resampler.filtersModelSamplesBeforeDown()
                                  && antiAliasing.getNumSections() == antiAliasingSections;
    const bool postEqOn = ! state->postEq.bypassed;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* data = block.getChannelPointer ((size_t) ch);

        juce::FloatVectorOperations::multiply (data, state->inGain.getSmoothedBuffer(), n);

        if (! state->preEq.bypassed)
            state->preEq[ch].process (data, n);

        modelsManager.processEngine (*container, ch, data, n, state->knobSmoother.getBuffer());

        std::array<TarvikAudio::BiquadCascade::Section, 5> eqSections;
        auto& postEq = state->postEq[ch];
        if (postEqOn)
            postEq.getSections (eqSections);

        auto& highPass = container->highPass;
        // The high-pass state is held in locals through the sample loop and written back after it,
        // so each channel continues from the previous chunk.
        float z1 = highPass.s1[ch], z2 = highPass.s2[ch];
        const float* outGain = state->outGain.getSmoothedBuffer();
        const auto middle = [&] (float x, int i)
        {
            // For each sample: the high-pass, then the smoothed output gain, then the output trim,
            // in that order.
            return (highPass.tick (x, z1, z2) * outGain[i]) * outputTrim;
        };

        using Cascade = TarvikAudio::BiquadCascade;
        auto* aaStates = antiAliasing.getStates (ch);
        // Four instantiations cover the on and off combinations of the output equaliser and the
        // fused anti-aliasing filter; only the case with both on uses the vector variant.
        if (postEqOn && fuseAntiAliasing)
            Cascade::runFusedVector<5, antiAliasingSections> (eqSections.data(), postEq.getStates(), antiAliasing.getSections(), aaStates, data, n, middle);
        else if (postEqOn)
            Cascade::runFused<5, 0> (eqSections.data(), postEq.getStates(), nullptr, nullptr, data, n, middle);
        else if (fuseAntiAliasing)
            Cascade::runFused<0, antiAliasingSections> (nullptr, nullptr, antiAliasing.getSections(), aaStates, data, n, middle);
        else
            Cascade::runFused<0, 0> (nullptr, nullptr, nullptr, nullptr, data, n, middle);

        highPass.s1[ch] = z1;
        highPass.s2[ch] = z2;
    }

    return fuseAntiAliasing;
}
