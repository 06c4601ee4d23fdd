#pragma once

// Turns changes of one parameter into calls of a float callback (the normalised value). Sync mode
// calls back at once on the changing thread. Async mode only stores the value there (two atomics,
// safe on the audio thread); a message-thread timer delivers the latest value, polling every
// 100 ms at first, backing off by 10 ms per idle tick to 250 ms, and every 20 ms after a delivery.
class ParameterListener : public juce::AudioProcessorParameter::Listener, public juce::Timer
{
public:
    static constexpr int firstIntervalMs = 100;
    static constexpr int afterDeliveryIntervalMs = 20;
    static constexpr int backOffStepMs = 10;
    static constexpr int longestIntervalMs = 250;

    ParameterListener (juce::RangedAudioParameter* parameterToWatch, std::function<void (float)> callbackToUse, bool deliverAsync);
    ~ParameterListener() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void timerCallback() override;

private:
    juce::RangedAudioParameter* parameter;
    std::atomic<int> pending { 0 };
    std::atomic<float> latestValue { 0.0f };
    std::function<void (float)> callback;
    bool deliverAsync;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterListener)
};
