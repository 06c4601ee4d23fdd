#pragma once

namespace ta
{
// A two-channel level meter: analyses blocks on the audio thread and, from its own timer on the message
// thread, publishes slowly falling peak values into two tree properties, from which the editor draws.
// It also latches a clip flag per channel when a raw sample reaches 0.99; the editor clears the flags.
// The owner binds peakL and peakR to its tree with referTo (no undo manager).
template <int NumChannels>
class TreeConnectedLevelMeterProcessor : public juce::Timer
{
    static_assert (NumChannels == 2, "the meter publishes exactly a left and a right value");

public:
    static constexpr float clipLevel = 0.99f;

    // An owner that is still being built on another thread starts the timer itself when it is done
    // (startTimerNow false), so the first tick cannot meet a half-built tree.
    TreeConnectedLevelMeterProcessor (bool shouldLinkChannels, float timerFrequencyHz, bool startTimerNow = true)
        : linkChannels (shouldLinkChannels),
          timerRateHz (timerFrequencyHz)
    {
        if (startTimerNow)
            start();
    }

    void start()
    {
        startTimerHz ((int) timerRateHz);
        updateDecayCoefficient();
    }

    ~TreeConnectedLevelMeterProcessor() override { stopTimer(); }

    // The displayed values are kept, so after a stop the display falls to 0 at the decay rate.
    void prepare (juce::dsp::ProcessSpec spec)
    {
        analyzer.setBallisticTimes (1.0f, 10.0f);
        analyzer.prepare (spec);
        analyzer.resetBallistics();
        for (auto& p : analyzer.blockPeak)
            p.store (0.0f);
        std::fill (analyzer.samplePeak.begin(), analyzer.samplePeak.end(), 0.0f);
    }

    // Audio thread.
    void process (const juce::dsp::AudioBlock<float>& block)
    {
        analyzer.process (block);
        finishBlock (block);
    }

    // Audio thread: process (block) on this meter and on twin, which sees the same blocks; the
    // analysis runs once while the two agree (see SimpleLevelAnalyzer2::processWithTwin).
    void processWithTwin (const juce::dsp::AudioBlock<float>& block, TreeConnectedLevelMeterProcessor& twin)
    {
        analyzer.processWithTwin (block, twin.analyzer);
        finishBlock (block);
        twin.finishBlock (block);
    }

    // Audio thread: the clip flags and the bookkeeping that follow an analysis.
    void finishBlock (const juce::dsp::AudioBlock<float>& block)
    {
        const int channels = juce::jmin ((int) block.getNumChannels(), NumChannels);
        for (int c = 0; c < channels; ++c)
        {
            if (analyzer.samplePeak[(size_t) c] >= clipLevel)
                clipped[(size_t) c].store (true);
            analyzer.samplePeak[(size_t) c] = 0.0f;
        }
        newBlockAnalysed.store (true);
    }

    // Time constant of the displayed fall; 0 makes the display only rise.
    void setDecayTime (float ms)
    {
        decayTimeMs = ms;
        updateDecayCoefficient();
    }

    // Message thread: shown = max (new block peak, shown * exp (-timer period / decay time)).
    void timerCallback() override
    {
        const auto k = (float) decayCoefficient.load();

        const float left = publish (peakL, 0, k);
        const float right = publish (peakR, 1, k);

        if (linkChannels)
            peakL = juce::jmax (right, juce::jmax (left, 0.0f));

        newBlockAnalysed.store (false);
    }

    SimpleLevelAnalyzer2 analyzer { NumChannels };
    bool linkChannels;
    float timerRateHz;
    float decayTimeMs = 200.0f;
    std::atomic<double> decayCoefficient { 1.0 };
    std::atomic<bool> newBlockAnalysed { false };
    juce::CachedValue<float> peakL, peakR;
    std::array<std::atomic<bool>, (size_t) NumChannels> clipped {};

private:
    float publish (juce::CachedValue<float>& shown, int channel, float k)
    {
        const float decayed = k * shown.get();
        float candidate;
        if (newBlockAnalysed.load())
        {
            const float peak = analyzer.blockPeak[(size_t) channel].load (std::memory_order_relaxed);
            candidate = peak > decayed ? peak : decayed;
        }
        else
        {
            candidate = decayed < 0.0f ? 0.0f : decayed;
        }

        // Writes the property only when the value changes or the property is missing.
        shown = candidate;
        return candidate;
    }

    void updateDecayCoefficient()
    {
        if (! isTimerRunning())
            return;
        const double periodMs = (double) getTimerInterval();
        decayCoefficient.store (decayTimeMs < 0.001f ? 1.0 : std::exp (-periodMs / (double) decayTimeMs));
    }
};
} // namespace ta
