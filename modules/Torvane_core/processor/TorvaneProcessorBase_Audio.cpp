// Preparation and the audio block of the family base. For now the block runs the module graph on the
// host buffer as it is.

void TorvaneProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setupSpec (sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock), (juce::uint32) getMaxChannels());
    setLatencySamples (calculateTorvaneLatency());

    updateNodeChannelsAndConnections();
    if (processorGraph != nullptr)
        processorGraph->graph.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void TorvaneProcessorBase::releaseResources()
{
    gate.reset();
    if (processorGraph != nullptr)
        processorGraph->graph.releaseResources();
}

void TorvaneProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();
    if (numInputs <= 0 || getTotalNumOutputChannels() <= 0 || numSamples <= 0)
        return;

    for (auto ch = numInputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    if (processorGraph != nullptr)
        processorGraph->graph.processBlock (buffer, midi);
}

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
