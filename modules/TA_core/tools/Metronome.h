#pragma once

// The standalone application's metronome engine as the audio road sees it.
class Metronome
{
public:
    Metronome() = default;

    // Brings the loaded click sounds to the host rate.
    void setup (double sampleRate, int blockSize);

    int getBpm() const noexcept { return bpm.load(); }
    bool getIsTappingTempo() const noexcept { return tappingTempo.load(); }
    void processTapTempo (juce::AudioBuffer<float>&) {}
    bool getIsPlaying() const noexcept { return playing.load(); }

    // Renders this block's clicks into the given cleared buffer.
    void process (juce::AudioBuffer<float>&) {}

    double getSampleRate() const noexcept { return hostSampleRate; }

private:
    double hostSampleRate = 44100.0;
    int maxBlockSize = 0;
    std::atomic<int> bpm { 120 };
    std::atomic<bool> tappingTempo { false }, playing { false };
    std::vector<std::pair<double, CendraBuffer>> clickSounds; // file rate, decoded sound
    std::vector<CendraBuffer> resampledClicks;
};
