// Preparation, the audio block, the power fade and the host's bypass of the family base.
//
// Every block is processed in the private work buffer: channel folding, input gain, meters, gate,
// module graph, output gain; then the result is copied or cross-faded back into the host's buffer.
// A host block longer than the prepared maximum is processed in stretches of at most that size
// (the gate, silence detector, meters and modules are sized for it); the gain ramps and the power
// fade run on across the stretches as if the block were one.

// The sources of this module share one translation unit, so the helpers carry their own namespace.
namespace AudioRoad
{
// Level and trim law of "Input-Volume" and "Output-Volume": 10^(dB/20), exactly 0 at or below -100 dB.
float volumeGain (float db) noexcept { return juce::Decibels::decibelsToGain (db, -100.0f); }

constexpr float outputBoostInLogic = 1.41253754f; // 10^0.15: Logic feeds a mono track 3 dB lower

constexpr double powerFadeSeconds = 0.2;

// Silence detector: anything above -120 dBFS is signal; the fade takes 10 ms (40 dB), skipping
// starts 200 ms after the last signal sample.
constexpr float silenceThreshold = 1.0e-6f;
constexpr float silenceReleaseMs = 10.0f;
constexpr float silenceHoldMs = 200.0f;
constexpr float silenceReleaseTimeConstant = 0.0021714726f; // 0.01 s / ln 100

// Multiplies every channel by a gain moving linearly from `start` (at host sample 0) to `end` over
// `total` host samples; this stretch begins at host sample `offset`.
void applyGainRamp (juce::AudioBuffer<float>& buffer, float start, float end, int offset, int total) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() <= 0 || numSamples <= 0 || buffer.hasBeenCleared())
        return;

    // A gain that stays put (almost always) costs nothing at unity and one vector multiply
    // otherwise; both give exactly what the ramp below would.
    if (start == end)
    {
        if (start != 1.0f)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (ch), start, numSamples);
        return;
    }

    const float step = (end - start) / (float) total;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        float g = start + step * (float) offset;
        for (int i = 0; i < numSamples; ++i)
        {
            x[i] *= g;
            g += step;
        }
    }
}

// The meters are two-channel; a block never hands them more.
juce::dsp::AudioBlock<float> meterView (juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    return block.getSubsetChannelBlock (0, (size_t) juce::jmin (2, buffer.getNumChannels()));
}
} // namespace AudioRoad

// What a host block decides once, shared by all of its stretches.
struct TorvaneProcessorBase::BlockFacts
{
    int numInputs = 0;
    int numOutputs = 0;
    int numSamples = 0;
    ChannelConfig channelConfig = Mono;
    bool powerOn = true;
    bool gateOn = false;
    float gateThresholdDb = 0.0f;
    int gateMode = 0;
    float inputStartGain = 1.0f, inputEndGain = 1.0f;
    float outputStartGain = 1.0f, outputEndGain = 1.0f;
    bool boostOutput = false;
    bool standalone = false;
    bool chainReady = false; // the module chain may run in this block
    mutable bool anyStretchProcessed = false;
};

//==============================================================================
void TorvaneProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    const auto numChannels = juce::jmax (1, getMaxChannels());

    setupSpec (sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels);

    // Every buffer the block uses is sized here, so the audio thread only reuses storage.
    for (auto* b : { &workBuffer, &crossFadeBuffer, &metronomeBuffer })
        if (b->getNumChannels() != numChannels || b->getNumSamples() != blockSize)
            b->setBufferConfig (blockSize, numChannels);

    // Ends any fade at once.
    fadeOutRamp.reset (sampleRate, AudioRoad::powerFadeSeconds);
    fadeInRamp.reset (sampleRate, AudioRoad::powerFadeSeconds);

    const auto latency = calculateTorvaneLatency();
    setLatencySamples (latency);
    bypassDelayLine.reset();
    bypassDelayLine.prepare (processSpec);
    bypassDelayLine.setDelay ((float) juce::jlimit (0, bypassDelayLine.getMaximumDelayInSamples(), latency));
    bypassDelayChannels = (int) processSpec.numChannels;

    skipGate.prepare (sampleRate, blockSize, getMaxChannels());
    skipGate.threshold = AudioRoad::silenceThreshold;
    skipGate.releaseMs = AudioRoad::silenceReleaseMs;
    skipGate.holdMs = AudioRoad::silenceHoldMs;
    skipGate.useChannelMaximum = true;
    skipGate.releaseCoefficient = std::exp (-1.0f / ((float) sampleRate * AudioRoad::silenceReleaseTimeConstant));
    skipGate.holdSamples = (int) (sampleRate * 0.2);
    skipGate.reset();

    gate.prepare (sampleRate, blockSize, 2);
    lastGateThresholdDb = gateThresholdParameter != nullptr ? gateThresholdParameter->load() : lastGateThresholdDb;
    gate.setThresholdsDb (lastGateThresholdDb, gateHysteresisDb);
    lastGateMode = gateModeParameter != nullptr ? (int) gateModeParameter->load() : lastGateMode;
    setGateMode ((TarvikAudio::Core::Params::GateMode) lastGateMode);
    gate.reset();

    inputMeter.prepare (processSpec);
    postGateMeter.prepare (processSpec);
    outputMeter.prepare (processSpec);

    // The first block has no gain ramp.
    if (inputGainParameter != nullptr)
        lastInputGainDb = inputGainParameter->load();
    if (outputGainParameter != nullptr)
        lastOutputGainDb = outputGainParameter->load();

    lastCabIrValue.store (cabIrValue.load());
    refreshUltraQualityMode();

    // The costly part of the chain's preparation, building and warming the amp's models, is done
    // here on the host's preparing thread, which waits for the plug-in anyway. Left to the
    // message thread it kept the chain silent for a good part of a second after this returned,
    // longer than a bounce right after preparing lasts; now the message thread's part is short.
    {
        const std::lock_guard<std::mutex> lock (chainWorkLock);
        try
        {
            if (ampProcessor != nullptr)
                ampProcessor->prepareModelsAhead (sampleRate, blockSize);
        }
        catch (...)
        {
            juce::Logger::writeToLog ("Error: the amp's models could not be prepared ahead; the message thread prepares them");
        }
    }

    // The modules themselves are set up, rewired and prepared on the message thread.
    ChainRequest work;
    work.settingsChanged = true;
    work.play = true;
    work.sampleRate = sampleRate;
    work.blockSize = blockSize;
    work.rewire = true;
    requestChainWork (work);

    tuner.prepare (sampleRate);

    if (wrapperType == wrapperType_Standalone)
    {
        recorder.setSampleRate (sampleRate);
        metronome.setup (sampleRate, blockSize);
    }

    // The host is asked here, not on the audio thread's first block.
    juce::ignoreUnused (ta::HostRules::currentHostType());
}

void TorvaneProcessorBase::releaseResources()
{
    gate.reset();

    ChainRequest work;
    work.settingsChanged = true;
    work.play = false;
    requestChainWork (work);
}

//==============================================================================
bool TorvaneProcessorBase::isChainReady() const noexcept
{
    return chainCompleted.load (std::memory_order_acquire) == chainRequested.load (std::memory_order_acquire);
}

void TorvaneProcessorBase::requestChainWork (const ChainRequest& work)
{
    {
        const std::lock_guard<std::mutex> lock (chainRequestLock);
        if (work.settingsChanged)
        {
            chainRequest.settingsChanged = true;
            chainRequest.play = work.play;
            chainRequest.sampleRate = work.sampleRate;
            chainRequest.blockSize = work.blockSize;
        }
        chainRequest.rewire = chainRequest.rewire || work.rewire;
        chainRequested.fetch_add (1, std::memory_order_acq_rel);
    }

    // Messages are delivered in order, so by the time the message thread gets here every
    // rebuild of the graph that this request caused has been queued before, or is done here.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        chainPreparer.cancelPendingUpdate();
        carryOutChainRequest();
    }
    else
    {
        chainPreparer.triggerAsyncUpdate();
    }
}

void TorvaneProcessorBase::carryOutChainRequest() noexcept
{
    const std::lock_guard<std::mutex> chainWork (chainWorkLock);

    ChainRequest work;
    juce::uint32 generation = 0;
    {
        const std::lock_guard<std::mutex> lock (chainRequestLock);
        work = chainRequest;
        chainRequest = {};
        generation = chainRequested.load (std::memory_order_acquire);
    }

    if (! work.settingsChanged && ! work.rewire)
        return;

    juce::String problem;
    try
    {
        if (work.settingsChanged && work.play)
        {
            chainSampleRate = work.sampleRate;
            chainBlockSize = work.blockSize;
            if (cabProcessor != nullptr)
                cabProcessor->setSelectedImpulseResponse (lastCabIrValue.load(), true);
            if (ampProcessor != nullptr && ampGainParameter != nullptr)
                ampProcessor->setDelvinParam (ampGainParameter->load() * 0.1f, true);
        }

        if (work.rewire)
        {
            rewirePending.store (false);
            rewireChain();
        }

        if (processorGraph != nullptr && work.settingsChanged)
        {
            // The graph prepares or releases its nodes right here, on this thread.
            if (work.play)
                processorGraph->graph.prepareToPlay (work.sampleRate, work.blockSize);
            else
                processorGraph->graph.releaseResources();
        }

        chainCompleted.store (generation, std::memory_order_release);
        chainCompletedEvent.signal();
        return;
    }
    catch (const std::exception& e)
    {
        problem = e.what();
    }
    catch (...)
    {
        problem = "unknown exception";
    }

    // The graph may be half rebuilt: release every node, and keep the chain out of the audio
    // block (its generation stays incomplete) until a later request succeeds.
    try
    {
        juce::Logger::writeToLog ("Error: the module chain could not be prepared (" + problem
                                  + "); it stays silent until the next preparation");
        if (processorGraph != nullptr)
            processorGraph->graph.releaseResources();
    }
    catch (...)
    {
    }
}

bool TorvaneProcessorBase::finishChainForOfflineBlock()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        chainPreparer.cancelPendingUpdate();
        carryOutChainRequest();
        return isChainReady();
    }

    // One wait per requested generation: a message thread that does not come (a host that runs
    // the plug-in's message loop itself and is busy rendering) costs one bound, not one per block.
    const auto wanted = chainRequested.load (std::memory_order_acquire);
    if (offlineWaitGivenUpFor.load() == wanted)
        return false;

    const auto bound = offlineChainWaitMs.load();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + bound;
    while (! isChainReady())
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0)
        {
            // Offline, so the line may be made here.
            offlineWaitGivenUpFor.store (wanted);
            juce::Logger::writeToLog ("Error: the module chain was still not prepared after " + juce::String (bound)
                                      + " ms of an offline render; the chain stays silent until it is");
            return false;
        }
        chainCompletedEvent.wait (juce::jlimit (1, 10, (int) left));
    }
    return true;
}

//==============================================================================
void TorvaneProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    BlockFacts facts;
    facts.numInputs = getTotalNumInputChannels();
    facts.numOutputs = getTotalNumOutputChannels();
    facts.numSamples = buffer.getNumSamples();
    if (facts.numInputs <= 0 || facts.numOutputs <= 0 || facts.numSamples <= 0)
        return;

    if (! buffer.hasBeenCleared())
        for (int ch = facts.numInputs; ch < juce::jmin (facts.numOutputs, buffer.getNumChannels()); ++ch)
            buffer.clear (ch, 0, facts.numSamples);

    facts.standalone = wrapperType == wrapperType_Standalone;
    facts.chainReady = isChainReady();

    // An offline render (a bounce, an export) may start the moment the plug-in is prepared and
    // run far faster than real time: every block goes through the prepared chain.
    if (! facts.chainReady && isNonRealtime())
        facts.chainReady = finishChainForOfflineBlock();

    // Tempo: from the metronome in the standalone application, else from the host's play head.
    if (facts.standalone)
    {
        const auto metronomeBpm = metronome.getBpm();
        if (metronomeBpm != (int) bpm.load())
            bpm.store (metronomeBpm);
    }
    else if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            const auto tempo = position->getBpm().orFallback (120.0);
            if (tempo != bpm.load())
                bpm.store (tempo);
        }
    }

    facts.channelConfig = getChannelConfig();
    facts.powerOn = powerParameter == nullptr || powerParameter->load() >= 0.5f;
    facts.gateOn = gateEnableParameter != nullptr && gateEnableParameter->load() > 0.5f;
    facts.gateThresholdDb = gateThresholdParameter != nullptr ? gateThresholdParameter->load() : lastGateThresholdDb;
    facts.gateMode = gateModeParameter != nullptr ? (int) gateModeParameter->load() : lastGateMode;

    const auto inputDb = inputGainParameter != nullptr ? inputGainParameter->load() : lastInputGainDb;
    const auto outputDb = outputGainParameter != nullptr ? outputGainParameter->load() : lastOutputGainDb;
    facts.inputStartGain = AudioRoad::volumeGain (lastInputGainDb);
    facts.inputEndGain = AudioRoad::volumeGain (inputDb);
    facts.outputStartGain = AudioRoad::volumeGain (lastOutputGainDb);
    facts.outputEndGain = AudioRoad::volumeGain (outputDb);

    facts.boostOutput = facts.channelConfig == MonoToStereo && ta::HostRules::needsMonoToStereoBoost (ta::HostRules::currentHostType());

    const auto stretchLength = juce::jmax (1, (int) processSpec.maximumBlockSize);
    if (facts.numSamples <= stretchLength)
    {
        processStretch (buffer, midi, facts, 0);
    }
    else
    {
        // A view of up to 32 channels refers to the host's storage without allocating.
        for (int offset = 0; offset < facts.numSamples; offset += stretchLength)
        {
            juce::AudioBuffer<float> stretch (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset,
                                              juce::jmin (stretchLength, facts.numSamples - offset));
            processStretch (stretch, midi, facts, offset);
        }
    }

    if (inputDb != lastInputGainDb)
        lastInputGainDb = inputDb;
    if (facts.anyStretchProcessed && outputDb != lastOutputGainDb)
        lastOutputGainDb = outputDb;
}

void TorvaneProcessorBase::processStretch (juce::AudioBuffer<float>& hostBuffer, juce::MidiBuffer& midi,
                                           const BlockFacts& facts, int offset)
{
    const auto n = hostBuffer.getNumSamples();

    // Standalone practice tools at the end of every stretch, whether the amp is powered or not:
    // the recorder takes the finished output before the clicks are mixed in, so they are never
    // recorded; tap tempo counts every block.
    const auto feedPracticeTools = [&]
    {
        if (! facts.standalone)
            return;
        if (recorder.isRecording())
            recorder.addSamples (hostBuffer.getArrayOfReadPointers(), n);
        if (metronome.getIsTappingTempo())
            metronome.processTapTempo (hostBuffer);
        if (metronome.getIsPlaying())
        {
            metronomeBuffer.setBufferConfig (n, hostBuffer.getNumChannels());
            metronome.process (metronomeBuffer);
            if (! metronomeBuffer.hasBeenCleared())
            {
                hostBuffer.addFrom (0, 0, metronomeBuffer, 0, 0, n);
                if (hostBuffer.getNumChannels() >= 2 && metronomeBuffer.getNumChannels() >= 2)
                    hostBuffer.addFrom (1, 0, metronomeBuffer, 1, 0, n);
            }
        }
    };

    // Channel preparation.
    workBuffer.setBufferConfig (n, facts.channelConfig == Mono ? 1 : 2);
    if (facts.channelConfig == MonoToStereo && facts.numInputs >= 2)
        workBuffer.makeMonoFromStereo (hostBuffer);
    else
        workBuffer.copyAdaptiveFrom (hostBuffer);

    juce::dsp::AudioBlock<float> workBlock (workBuffer);

    // The tuner may silence the block (its output mute), then everything after it processes silence.
    tuner.addData (workBuffer);

    const auto numWorkChannels = workBuffer.getNumChannels();
    const auto* const* workChannels = workBuffer.getArrayOfReadPointers();
    // With a mono input folded for a stereo output, the second work channel stays silent until the
    // chain (which takes the first only) fills it: the gate works on the first alone.
    const auto numGatedChannels = facts.channelConfig == MonoToStereo ? juce::jmin (1, numWorkChannels) : numWorkChannels;
    silenceSkipFlag.store (skipGate.analyzeBlock (workChannels, numWorkChannels, n));

    AudioRoad::applyGainRamp (workBuffer, facts.inputStartGain, facts.inputEndGain, offset, facts.numSamples);

    // Both meters see the gate's input, after the input gain: their analysis is shared.
    inputMeter.processWithTwin (workBlock, postGateMeter);
    if (inputMeter.clipped[0].load())
        inputClipL.store (true);
    if (numWorkChannels >= 2 && inputMeter.clipped[1].load())
        inputClipR.store (true);
    if (postGateMeter.clipped[0].load())
        postGateClip.store (true);

    // Power off and faded out: the input, delayed by the reported latency, and nothing else.
    if (! facts.powerOn && fadeInRamp.getCurrentValue() == 0.0f)
    {
        runBypassDelay (hostBuffer, facts.numInputs, facts.numOutputs);
        feedPracticeTools();
        return;
    }

    facts.anyStretchProcessed = true;

    if (facts.gateOn)
    {
        if (facts.gateThresholdDb != lastGateThresholdDb)
        {
            lastGateThresholdDb = facts.gateThresholdDb;
            gate.setThresholdsDb (lastGateThresholdDb, gateHysteresisDb);
        }
        if (facts.gateMode != lastGateMode)
        {
            lastGateMode = facts.gateMode;
            setGateMode ((TarvikAudio::Core::Params::GateMode) lastGateMode);
        }

        runGate (workBuffer, numGatedChannels, n);
    }

    // A new cabinet selection reaches the cabinet whatever the gate does (once the chain is ready).
    const auto selection = cabIrValue.load();
    if (facts.chainReady && selection != lastCabIrValue.load())
    {
        lastCabIrValue.store (selection);
        if (cabProcessor != nullptr)
            cabProcessor->setSelectedImpulseResponse (selection, false);
    }

    // While the message thread (re)prepares or rewires the chain, none of its modules is
    // touched: the block gets what an unprepared chain gives, silence.
    if (processorGraph != nullptr && facts.chainReady)
    {
        processorGraph->graph.processBlock (workBuffer, midi);
    }
    else if (processorGraph != nullptr)
    {
        workBuffer.clear();
        midi.clear();
    }

    AudioRoad::applyGainRamp (workBuffer, facts.outputStartGain, facts.outputEndGain, offset, facts.numSamples);

    // Hand-back: a plain copy, or the power cross-fade while Power is off or a fade runs.
    if (! facts.powerOn || fadeInRamp.getCurrentValue() < 1.0f)
    {
        crossFadeBuffer.setBufferConfig (n, hostBuffer.getNumChannels());
        copyBufferForAllChannelConfigsFromTo (workBuffer, crossFadeBuffer);

        // The dry side of the fade is the signal of the powered-off state itself: the input through
        // the latency delay line (so it lines up with the processed signal, which carries that
        // latency), with one input and two outputs on both channels. Fading into and out of the
        // powered-off state then continues that signal without a jump.
        runBypassDelay (hostBuffer, facts.numInputs, facts.numOutputs);

        crossFadeBuffers (hostBuffer, crossFadeBuffer, ! facts.powerOn);
    }
    else
    {
        copyBufferForAllChannelConfigsFromTo (workBuffer, hostBuffer);
    }

    if (facts.boostOutput)
        hostBuffer.applyGain (AudioRoad::outputBoostInLogic);

    outputMeter.process (AudioRoad::meterView (hostBuffer));
    if (outputMeter.clipped[0].load())
        outputClipL.store (true);
    if (hostBuffer.getNumChannels() >= 2 && outputMeter.clipped[1].load())
        outputClipR.store (true);

    feedPracticeTools();
}

void TorvaneProcessorBase::runGate (juce::AudioBuffer<float>& work, int numGatedChannels, int n) noexcept
{
    const auto* const* channels = work.getArrayOfReadPointers();
    gate.linked = numGatedChannels == 1;
    gate.analyzeEnvelopes (channels, numGatedChannels, n);
    if (gate.linked)
        gate.computeGainsLinkedStereo (numGatedChannels, n);
    else
        gate.computeGainsUnlinkedStereo (numGatedChannels, n);

    if (! gate.active)
        return;

    const auto numChannels = juce::jmin (numGatedChannels, (int) gate.gainBuffers.size(), work.getNumChannels());
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto& gains = gate.gainBuffers[(size_t) ch];
        auto* x = work.getWritePointer (ch);
        const auto samples = juce::jmin (n, (int) gains.size());
        for (int i = 0; i < samples; ++i)
            x[i] *= gains[(size_t) i];
    }
}

//==============================================================================
void TorvaneProcessorBase::crossFadeBuffers (juce::AudioBuffer<float>& hostBuffer, juce::AudioBuffer<float>& processed, bool powerOff)
{
    if (powerOff)
    {
        if (fadeInRamp.getTargetValue() != 0.0f)
        {
            fadeOutRamp.setTargetValue (1.0f);
            fadeInRamp.setTargetValue (0.0f);
        }
    }
    else if (fadeOutRamp.getTargetValue() != 0.0f)
    {
        fadeOutRamp.setTargetValue (0.0f);
        fadeInRamp.setTargetValue (1.0f);
    }

    const auto& rising = powerOff ? fadeOutRamp : fadeInRamp;
    if (rising.getCurrentValue() == 1.0f)
        return;

    const auto n = juce::jmin (hostBuffer.getNumSamples(), processed.getNumSamples());
    fadeOutRamp.applyGain (hostBuffer, n);
    fadeInRamp.applyGain (processed, n);

    for (int ch = 0; ch < juce::jmin (hostBuffer.getNumChannels(), processed.getNumChannels()); ++ch)
        hostBuffer.addFrom (ch, 0, processed, ch, 0, n);

    if (powerOff && fadeOutRamp.getCurrentValue() == 1.0f && onPluginWasBypassed)
        onPluginWasBypassed();
}

void TorvaneProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    runBypassDelay (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());
}

void TorvaneProcessorBase::runBypassDelay (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs)
{
    const auto n = buffer.getNumSamples();
    const auto channels = juce::jmin (buffer.getNumChannels(), bypassDelayChannels);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            bypassDelayLine.pushSample (ch, x[i]);
            x[i] = bypassDelayLine.popSample (ch);
        }
    }

    if (numInputs == 1 && numOutputs == 2 && n > 0 && buffer.getNumChannels() >= 2 && ! buffer.hasBeenCleared())
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
}

//==============================================================================
// The family's latency in samples at the prepared rate; products with another amp stage replace it.
int TorvaneProcessorBase::calculateTorvaneLatency()
{
    const auto rate = processSpec.sampleRate;
    const auto is = [rate] (double entry) { return std::abs (rate - entry) < 0.0001; };

    if (is (44100.0) || is (48000.0))
        return 8;
    if (is (88200.0))
        return 12;
    if (is (176400.0))
        return 18;
    if (is (192000.0))
        return 20;
    return 0;
}

void TorvaneProcessorBase::setTorvaneLatency()
{
    const auto latency = calculateTorvaneLatency();
    setLatencySamples (latency);
    bypassDelayLine.reset();
    bypassDelayLine.prepare (processSpec);
    bypassDelayLine.setDelay ((float) juce::jlimit (0, bypassDelayLine.getMaximumDelayInSamples(), latency));
    bypassDelayChannels = (int) processSpec.numChannels;
}

void TorvaneProcessorBase::setGateMode (TarvikAudio::Core::Params::GateMode mode)
{
    gate.setMode ((int) mode);
}

//==============================================================================
bool TorvaneProcessorBase::setCustomIRPath (juce::StringRef path)
{
    using Status = ta::ImpulseResponseFile::Status;

    // Read and checked without the lock: a state save must not wait for the disk.
    auto result = ta::ImpulseResponseFile::load (path, formatManager);
    switch (result.status)
    {
        case Status::openError:    customIrOpenError.store (true);    return false;
        case Status::readError:    customIrReadError.store (true);    return false;
        case Status::tooLongError: customIrTooLongError.store (true); return false;
        case Status::loaded:       break;
    }

    {
        const juce::ScopedLock lock (customIrLock);
        customIrBuffer = std::move (result.buffer);
        customIrSampleRate = result.sampleRate;

        if (cabProcessor == nullptr)
            juce::Logger::writeToLog ("Error: no cabinet module for the user impulse response");
        else if (customIrSampleRate != 0.0)
        {
            auto ir = cabProcessor->normaliseInpulseResponse (customIrBuffer, customIrSampleRate, cabProcessor->getNormaliseUserIR(), false);
            ir.sampleRate = customIrSampleRate;
            cabProcessor->setUserImpulseResponse (std::move (ir));
        }

        customIrPath = juce::String (path.text);
    }

    cabIrValue.store (2);
    if (cabProcessor != nullptr)
        cabProcessor->setSelectedImpulseResponse (2, false);
    return true;
}
