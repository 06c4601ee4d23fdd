#pragma once

namespace ta
{
// Per-channel level analysis of audio blocks: peak ballistics, the largest ballistic level of the last
// block (read by the meter's timer on the message thread, hence atomic) and the running raw peak.
class SimpleLevelAnalyzer2
{
public:
    explicit SimpleLevelAnalyzer2 (int numChannels);

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Audio thread. Channels beyond the constructed or prepared count are ignored.
    void process (const juce::dsp::AudioBlock<float>& block);

    juce::dsp::BallisticsFilter<float> peakFilter;
    juce::AudioBuffer<float> peakBuffer;
    std::vector<std::atomic<float>> blockPeak;
    std::vector<float> samplePeak; // cleared by its reader

    int getNumChannels() const noexcept { return (int) samplePeak.size(); }

private:
    int preparedChannels = 0;
};
} // namespace ta
