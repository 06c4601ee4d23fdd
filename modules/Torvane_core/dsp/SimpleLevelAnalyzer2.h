#pragma once

namespace ta
{
// Per-channel level analysis of audio blocks: peak ballistics, the largest ballistic level of the last
// block (read by the meter's timer on the message thread, hence atomic) and the running raw peak.
//
// The ballistics are the framework's peak ballistics filter (the same coefficients and arithmetic, so
// the same levels), run inline over each block: a meter costs a loop, not a call per sample.
class SimpleLevelAnalyzer2
{
public:
    explicit SimpleLevelAnalyzer2 (int numChannels);

    // Sizes the state for the prepared channel count and clears it; the times are kept.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Times in ms in which the level follows a rising or a falling input (as the framework's
    // ballistics filter takes them); below 0.001 ms the level jumps. Not while process() runs.
    void setBallisticTimes (float attackMs, float releaseMs);
    // Clears the ballistic levels. Not while process() runs.
    void resetBallistics() noexcept;

    // Audio thread. Channels beyond the constructed or prepared count are ignored.
    void process (const juce::dsp::AudioBlock<float>& block);

    // Audio thread: as process() on this analyser and then on twin, for two analysers fed the same
    // blocks. While their states agree the twin takes this one's results instead of its own loop.
    void processWithTwin (const juce::dsp::AudioBlock<float>& block, SimpleLevelAnalyzer2& twin);

    std::vector<std::atomic<float>> blockPeak;
    std::vector<float> samplePeak; // cleared by its reader

    int getNumChannels() const noexcept { return (int) samplePeak.size(); }

private:
    float coefficientFor (float timeMs) const noexcept;

    int preparedChannels = 0;
    double expFactor = -0.142; // -2 pi 1000 / sample rate
    float attackTimeMs = 1.0f, releaseTimeMs = 100.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    std::vector<float> levels;
    std::vector<float> lastRawPeaks; // each channel's raw peak of the last block
};
} // namespace ta
