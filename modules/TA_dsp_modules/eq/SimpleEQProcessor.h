#pragma once

namespace ta
{
// Seven fixed-role bands (low cut, low shelf, three peaks, high shelf, high cut) whose settings live as
// properties of the module's own tree, so they travel with the module's saved state.
class SimpleEQProcessor : public TarvikProcessorModuleBase
{
public:
    inline static const juce::Identifier lowCutFreqId { "lowCutFreq" };
    inline static const juce::Identifier lowCutQId { "lowCutQ" };
    inline static const juce::Identifier lowShelfFreqId { "lowShelfFreq" };
    inline static const juce::Identifier lowShelfGainId { "lowShelfGain" };
    inline static const juce::Identifier lowShelfQId { "lowShelfQ" };
    inline static const juce::Identifier lowMidPeakFreqId { "lowMidPeakFreq" };
    inline static const juce::Identifier lowMidPeakGainId { "lowMidPeakGain" };
    inline static const juce::Identifier lowMidPeakQId { "lowMidPeakQ" };
    inline static const juce::Identifier midMidPeakFreqId { "midMidPeakFreq" };
    inline static const juce::Identifier midMidPeakGainId { "midMidPeakGain" };
    inline static const juce::Identifier midMidPeakQId { "midMidPeakQ" };
    inline static const juce::Identifier highMidPeakFreqId { "highMidPeakFreq" };
    inline static const juce::Identifier highMidPeakGainId { "highMidPeakGain" };
    inline static const juce::Identifier highMidPeakQId { "highMidPeakQ" };
    inline static const juce::Identifier highShelfFreqId { "highShelfFreq" };
    inline static const juce::Identifier highShelfGainId { "highShelfGain" };
    inline static const juce::Identifier highShelfQId { "highShelfQ" };
    inline static const juce::Identifier highCutFreqId { "highCutFreq" };
    inline static const juce::Identifier highCutQId { "highCutQ" };
    inline static const juce::Identifier lowCutOnId { "lowCutOn" };
    inline static const juce::Identifier lowShelfOnId { "lowShelfOn" };
    inline static const juce::Identifier lowMidPeakOnId { "lowMidPeakOn" };
    inline static const juce::Identifier midMidPeakOnId { "midMidPeakOn" };
    inline static const juce::Identifier highMidPeakOnId { "highMidPeakOn" };
    inline static const juce::Identifier highShelfOnId { "highShelfOn" };
    inline static const juce::Identifier highCutOnId { "highCutOn" };

    enum FilterType
    {
        lowCut = 0,
        lowShelf = 1,
        peak = 2,
        highShelf = 3,
        highCut = 4
    };

    static constexpr size_t numBands = 7;

    // The tree keys of one band; gain is invalid for the cut bands.
    struct BandIds
    {
        juce::Identifier frequency, gain, q, on;
    };
    static const std::array<BandIds, numBands>& getBandIds();

    struct Filter
    {
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>> processor;
        int type = peak;
        float frequency = 100.0f;
        float q = 0.70710677f;
        float gain = 1.0f;
        bool enabled = false;
    };

    SimpleEQProcessor();
    ~SimpleEQProcessor() override = default;

    void prepareModule (double sampleRate, int maximumBlockSize) override;
    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    void calculateCoefficients (size_t band);
    void setGainDB (size_t band, float dB);

    // The biquad of one band, designed safely for any input: a low cut at 0 Hz or below passes the
    // signal unchanged, frequencies at or above Nyquist are clamped just below it, Q and gain are kept
    // above small positive floors. Returns b0, b1, b2, a0, a1, a2.
    static std::array<float, 6> designBand (int type, double sampleRate, float frequency, float q, float gain);

    // The module's settings, for its developer editor.
    juce::ValueTree getModuleTree() const { return moduleTree; }

    const Filter& getFilter (size_t band) const { return filters[band]; }
    double getSampleRate() const noexcept { return sampleRate; }

    static constexpr float treeQToFilterQ = 1.4142135f;
    static constexpr float gainFloorDb = -100.0f;

private:
    double sampleRate = 44100.0;
    std::array<Filter, numBands> filters;
    int preparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleEQProcessor)
};
} // namespace ta
