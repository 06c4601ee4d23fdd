namespace ta
{
ConvolutionEngine::ConvolutionEngine() = default;

ConvolutionEngine::~ConvolutionEngine()
{
    delete pendingImpulseResponse.exchange (nullptr);
    delete retiredImpulseResponse.exchange (nullptr);
}

void ConvolutionEngine::prepare (double sampleRate, int maximumBlockSizeToUse)
{
    maximumBlockSize = juce::jmax (1, maximumBlockSizeToUse);
    convolution.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 1 });
    loadImpulseResponse();
}

void ConvolutionEngine::setImpulseResponse (const choc::audio::AudioFileData& ir, bool loadNow,
                                            juce::dsp::Convolution::Trim trimToUse,
                                            juce::dsp::Convolution::Normalise normaliseToUse)
{
    auto next = std::make_unique<StoredImpulseResponse>();
    next->samples = toAudioBuffer (ir);
    next->sampleRate = ir.sampleRate;
    next->trim = trimToUse;
    next->normalise = normaliseToUse;

    next->handOver.makeCopyOf (next->samples);

    collectRetired();

    // A request that was never taken is simply replaced.
    delete pendingImpulseResponse.exchange (next.release(), std::memory_order_acq_rel);

    if (loadNow)
        loadImpulseResponse();
}

void ConvolutionEngine::loadImpulseResponse()
{
    adoptPendingImpulseResponse();
    loadStoredImpulseResponse();
}

void ConvolutionEngine::process (juce::dsp::AudioBlock<float> block)
{
    if (pendingImpulseResponse.load (std::memory_order_relaxed) != nullptr)
        loadImpulseResponse();

    if (maximumBlockSize <= 0 || block.getNumChannels() == 0)
        return;

    // The convolution's buffers hold the prepared block size; longer blocks go through in pieces.
    const auto total = block.getNumSamples();

    for (size_t start = 0; start < total; start += (size_t) maximumBlockSize)
    {
        auto part = block.getSubBlock (start, juce::jmin ((size_t) maximumBlockSize, total - start))
                         .getSingleChannelBlock (0);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (part));
    }
}

void ConvolutionEngine::reset()
{
    convolution.reset();
}

void ConvolutionEngine::adoptPendingImpulseResponse()
{
    std::unique_ptr<StoredImpulseResponse> next (pendingImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));

    if (next == nullptr)
        return;

    std::swap (storedImpulseResponse, next);

    // The previous response is freed off the audio thread by the next setter call; only if one is
    // still waiting there is it freed here.
    delete retiredImpulseResponse.exchange (next.release(), std::memory_order_acq_rel);
}

void ConvolutionEngine::loadStoredImpulseResponse()
{
    if (storedImpulseResponse == nullptr || storedImpulseResponse->sampleRate == 0.0)
        return;

    auto& stored = *storedImpulseResponse;
    juce::AudioBuffer<float> buffer;

    if (! stored.handOverTaken)
    {
        buffer = std::move (stored.handOver);
        stored.handOverTaken = true;
    }
    else
    {
        buffer.makeCopyOf (stored.samples);
    }

    convolution.loadImpulseResponse (std::move (buffer), stored.sampleRate, juce::dsp::Convolution::Stereo::no,
                                     stored.trim, stored.normalise);
    ++numLoads;
}

void ConvolutionEngine::collectRetired()
{
    delete retiredImpulseResponse.exchange (nullptr, std::memory_order_acq_rel);
}
} // namespace ta
