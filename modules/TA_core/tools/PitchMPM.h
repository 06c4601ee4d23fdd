#pragma once

// Fundamental-frequency estimate of one window of mono samples by the McLeod pitch method: the
// normalised square difference function (NSDF) over every lag, one key maximum per positive lobe,
// parabolic refinement of each, and the first maximum that comes close enough to the highest.
//
// Message thread only (about windowSize^2 / 2 multiply-adds per call): never run it on the audio
// thread. Its arrays are sized at construction, so calls allocate nothing.
class PitchMPM
{
public:
    explicit PitchMPM (int windowSize = 2048, float sampleRate = 44100.0f);

    // `samples` holds windowSize samples. The pitch in Hz, or -1 when the window has no usable
    // periodicity or the result is not above minimumPitch.
    float getPitch (const float* samples);

    // Fills peakPositions from nsdf: the highest local maximum of each positive lobe after the one
    // around lag 0.
    void peakPicking();

    void setSampleRate (float newRate) noexcept { sampleRate = newRate; }
    float getSampleRate() const noexcept { return sampleRate; }

    const int windowSize;
    float sampleRate;
    float peakThresholdRatio = 0.93f;
    float minimumPeakClarity = 0.6f;
    float minimumPitch = 42.0f;

    float refinedPeriod = 0.0f, refinedClarity = 0.0f;
    juce::Array<float> nsdf;
    juce::Array<int> peakPositions;
    juce::Array<float> periodEstimates;
    juce::Array<float> clarityEstimates;

private:
    void refinePeak (int lag);

    // The window in double, and the running sums of its squares (windowSize + 1 of them): every
    // lag's energy term comes from two look-ups instead of a pass.
    juce::HeapBlock<double> samples, sumOfSquares;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchMPM)
};
