#pragma once

namespace ta
{
// One channel of zero-latency partitioned convolution. The engine keeps its own copy of the last
// impulse response it was given, so that every preparation can hand it to the convolution again,
// and lets another thread ask for a new response without touching the convolution: the response
// is built on the caller's thread and taken over by the audio thread at the start of its next block.
class ConvolutionEngine
{
public:
    static constexpr int headSizeSamples = 256;

    ConvolutionEngine();
    ~ConvolutionEngine();

    // Not while process() runs.
    void prepare (double sampleRate, int maximumBlockSize);

    // Any thread. With loadNow the response reaches the convolution at once, which must not overlap
    // process() (used while preparing); otherwise the next process() loads it.
    void setImpulseResponse (const choc::audio::AudioFileData& ir, bool loadNow,
                             juce::dsp::Convolution::Trim trim, juce::dsp::Convolution::Normalise normalise);

    // Hands the stored response (the latest one given) to the convolution; a response with sample
    // rate 0 counts as absent and the convolution keeps what it had. Not while process() runs.
    void loadImpulseResponse();

    // Audio thread: convolves a one-channel block in place.
    void process (juce::dsp::AudioBlock<float> block);

    // Clears the convolution's history.
    void reset();

    // Length in samples of the response the convolution uses now: until the first one is in place the
    // convolution passes its input through, with a response of one sample (0 before preparation).
    // On the thread that runs process(), between blocks.
    int getCurrentResponseLength() const { return convolution.getCurrentIRSize(); }

    // How many responses were handed to the convolution since construction.
    int getNumLoads() const noexcept { return numLoads.load(); }

private:
    struct StoredImpulseResponse
    {
        juce::AudioBuffer<float> samples;
        // A second copy made on the setter's thread, so the audio thread can give the convolution a
        // buffer of its own without allocating.
        juce::AudioBuffer<float> handOver;
        bool handOverTaken = false;
        double sampleRate = 0.0;
        juce::dsp::Convolution::Trim trim = juce::dsp::Convolution::Trim::yes;
        juce::dsp::Convolution::Normalise normalise = juce::dsp::Convolution::Normalise::yes;
    };

    void adoptPendingImpulseResponse();
    void loadStoredImpulseResponse();
    void collectRetired();

    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { headSizeSamples } };

    // Owned by whoever runs the convolution (the audio thread while processing).
    std::unique_ptr<StoredImpulseResponse> storedImpulseResponse;
    // Set by setImpulseResponse, taken with an exchange: only the latest request is ever loaded.
    std::atomic<StoredImpulseResponse*> pendingImpulseResponse { nullptr };
    // A response replaced on the audio thread waits here to be freed by the next setter call.
    std::atomic<StoredImpulseResponse*> retiredImpulseResponse { nullptr };

    int maximumBlockSize = 0;
    std::atomic<int> numLoads { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionEngine)
};
} // namespace ta
