#pragma once

/** Everything one neural model is played with: knob-driven input and output gains, a smoothed
    knob for engines that take it as an input, and five-band equalisers before and after the model.

    Thread: prepare on the preparing thread; reset there or on the audio thread (fade start);
    processSmoothers and all reads on the audio thread.
*/
class AmpModelState
{
public:
    /** The record a model is configured with. */
    struct Params
    {
        float inGainMinDb = 0.0f;
        float inGainMaxDb = 0.0f;
        float outGainMinDb = 0.0f;
        float outGainMaxDb = 0.0f;
        float inTrimDb = 0.0f;
        float outTrimDb = 0.0f;
        std::array<BandParams, 5> preBands {};
        bool preEqOn = false;
        std::array<BandParams, 5> postBands {};
        bool postEqOn = false;

        bool operator== (const Params& other) const noexcept
        {
            return inGainMinDb == other.inGainMinDb && inGainMaxDb == other.inGainMaxDb
                && outGainMinDb == other.outGainMinDb && outGainMaxDb == other.outGainMaxDb
                && inTrimDb == other.inTrimDb && outTrimDb == other.outTrimDb
                && preBands == other.preBands && preEqOn == other.preEqOn
                && postBands == other.postBands && postEqOn == other.postEqOn;
        }
        bool operator!= (const Params& other) const noexcept { return ! operator== (other); }
    };

    /** One equaliser per channel; a bypassed side is not run at all. */
    struct EqualiserPair
    {
        MultibandEQ<5> channel0;
        MultibandEQ<5> channel1;
        bool bypassed = true;

        MultibandEQ<5>& operator[] (int ch) noexcept { return ch == 0 ? channel0 : channel1; }
    };

    using GainSmoother = chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    static constexpr double gainRampSeconds = 0.05;
    static constexpr double knobRampSeconds = 0.05;
    static constexpr float knobSpringSeconds = 0.05f;
    // Levels at or below this become silence.
    static constexpr float minusInfinityDb = -100.0f;

    explicit AmpModelState (const Params& record);
    ~AmpModelState();

    /** Sizes smoothers and equalisers for spec (the model rate, its largest block). Allocates. */
    void prepare (juce::dsp::ProcessSpec& spec);

    /** Jumps every smoother to the values for knob and clears the equalisers' filter state. */
    void reset (float knob) noexcept;

    void prepareSmoothers (double sampleRate, int blockSize, double gainRampSeconds, double knobRampSeconds, float knobSpringSeconds);

    /** Fills the three smoothers' buffers for the next numSamples samples (at most the prepared block). */
    void processSmoothers (float knob, int numSamples) noexcept;

    float getInputLevelDb (float knob) const noexcept;
    float getOutputLevelDb (float knob) const noexcept;
    float getInputGain (float knob) const noexcept { return levelToGain (getInputLevelDb (knob)); }
    float getOutputGain (float knob) const noexcept { return levelToGain (getOutputLevelDb (knob)); }
    static float levelToGain (float levelDb) noexcept;

    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

    Params params;
    GainSmoother inGain;
    GainSmoother outGain;
    TarvikAudio::SmoothedParameterBuffer knobSmoother;
    EqualiserPair preEq;
    EqualiserPair postEq;

private:
    static void prepareSide (EqualiserPair& side, const std::array<BandParams, 5>& bands, bool on, const juce::dsp::ProcessSpec& spec);

    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpModelState)
};
