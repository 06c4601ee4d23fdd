#pragma once

// One channel of the speaker-dynamics network. Per sample a dense 2-16-16-1 network looks at the input
// and its own state, the state integrates the network's output (scaled so that the stage behaves the
// same at every host rate), a low-pass just under Nyquist keeps the state stable, and the result is
// blended with the input by the wet amount.
class VEXA1DSP
{
public:
    // The network the stage was trained with runs at this rate; other rates scale the state increment.
    static constexpr double modelSampleRateHz = 96000.0;
    static constexpr double stateCutoffOfSampleRate = 0.42;
    static constexpr float defaultAmount = 0.4f;
    static constexpr const char* embeddedModelName = "Cab1960Vintage_best_data_2x16_json";

    // Loads the embedded network. A network that cannot be loaded is logged and the stage then
    // leaves its input unchanged.
    VEXA1DSP();
    // Loads a network from its JSON description (the embedded resource's format).
    explicit VEXA1DSP (const juce::String& modelJson);
    ~VEXA1DSP();

    // Any thread; the audio thread picks it up with the next sample.
    void setAmount (float amount);
    void prepareToPlay (double sampleRate);
    // Audio thread, in place.
    void process (float* samples, int numSamples);
    // Audio thread, in place: two channels, each with its own stage, as two process() calls would
    // give, but with their per-sample work interleaved (faster than one after the other).
    static void processPair (VEXA1DSP& first, float* firstSamples, VEXA1DSP& second, float* secondSamples, int numSamples);
    void reset();

    bool isModelLoaded() const noexcept;

private:
    struct Impl;
    struct Recurrence;
    struct BlockChannel;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VEXA1DSP)
};
