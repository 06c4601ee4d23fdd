#pragma once

// The cabinet stage: convolves channels 0 and 1 with the selected cabinet response, then applies the
// output trim and a sample-rate gain. Selecting no cabinet switches the module's bypass on, which the
// speaker-dynamics module follows.
class CabProcessor : public TarvikProcessorModuleBase
{
public:
    inline static const juce::Identifier convolutionOutId { "convolutionOut" };

    // Selection values (the processor's cabinet choice).
    enum Selection
    {
        firstBuiltIn = 0,
        noCabinet = 1,
        userIR = 2,
        secondBuiltIn = 3,
        thirdBuiltIn = 4
    };

    static constexpr float defaultTrimDb = 5.0f;
    static constexpr float trimFloorDb = -100.0f;
    static constexpr double referenceSampleRateHz = 96000.0;
    static constexpr float trimThreshold = 1.0e-4f; // -80 dB

    explicit CabProcessor (const CabConfig& config);
    ~CabProcessor() override;

    // Any thread. loadNow hands the response to the convolution at once (only while preparing);
    // otherwise the next processed block loads it.
    void setSelectedImpulseResponse (int value, bool loadNow);
    int getSelectedImpulseResponse() const noexcept { return selectedImpulseResponse.load(); }

    // Prepares a decoded response for a slot: with trimAndNormalise it trims (unless skipTrim) and
    // normalises the level; otherwise it only copies. May change buffer. Not on the audio thread.
    choc::audio::AudioFileData normaliseInpulseResponse (juce::AudioBuffer<float>& buffer, double sampleRate,
                                                         bool trimAndNormalise, bool skipTrim);

    // Decodes one built-in response into a slot. Not on the audio thread.
    void initializeImpulseResponse (choc::audio::AudioFileData& slot, const char* data, int size, double sampleRate,
                                    bool trimAndNormalise, bool skipTrim);

    // The user's response. Written on the message thread (a user file or a stored one); the audio
    // thread reads it only under a try-lock and, when that fails, hands it over with its next block.
    void setUserImpulseResponse (choc::audio::AudioFileData ir);
    choc::audio::AudioFileData getUserImpulseResponse() const;

    const choc::audio::AudioFileData& getBuiltInImpulseResponse (size_t index) const { return builtInImpulseResponses[index]; }

    // Length of the response a channel (0 or 1) convolves with now (see ConvolutionEngine). On the
    // audio thread or between its blocks.
    int getCurrentResponseLength (int channel) const
    {
        return (channel == 0 ? leftEngine : rightEngine).getCurrentResponseLength();
    }

    void setTrimDB (float dB);
    float getTrimGain() const noexcept { return trimGain.load(); }
    float getSampleRateGain() const noexcept { return sampleRateGain.load(); }

    bool getNormaliseBuiltInIRs() const noexcept { return normaliseBuiltInIRs; }
    bool getNormaliseUserIR() const noexcept { return normaliseUserIR; }

    // The module's settings, for its developer editor.
    juce::ValueTree getModuleTree() const { return moduleTree; }

    void prepareModule (double sampleRate, int maximumBlockSize) override;
    void releaseModule() override;
    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

private:
    void handOverSelection (int value, bool loadNow);
    void updateSampleRateGain();
    void convolve (juce::AudioBuffer<float>& buffer);

    ta::ConvolutionEngine leftEngine;
    ta::ConvolutionEngine rightEngine;
    ta::ImpulseResponseNormaliser normaliser;
    juce::AudioFormatManager formatManager;
    std::array<choc::audio::AudioFileData, CabConfig::maxImpulseResponses> builtInImpulseResponses;
    choc::audio::AudioFileData userImpulseResponse;
    std::atomic<float> trimGain { 1.0f };
    std::atomic<float> sampleRateGain { 1.0f };
    const bool normaliseBuiltInIRs;
    const bool normaliseUserIR;
    std::atomic<int> selectedImpulseResponse { firstBuiltIn };
    std::atomic<double> currentSampleRate { 44100.0 };

    // Guards userImpulseResponse: the writer locks, the audio thread only try-locks.
    mutable juce::SpinLock userImpulseResponseLock;
    // A hand-over of the user response that found the slot being written; retried with the next block.
    std::atomic<bool> handOverRetry { false };
    // The normaliser is used by IR preparation off the audio thread; the audio thread's reset only try-locks.
    juce::SpinLock normaliserLock;

    const std::function<void (juce::AudioBuffer<float>&)> convolveCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabProcessor)
};
