#pragma once

// The speaker-dynamics stage: per channel a small recurrent network imitates the level-dependent
// behaviour of a loudspeaker, driven by a pre-gain and followed by an output gain.
class VEXA1Processor : public TarvikProcessorModuleBase,
                       public juce::ReferenceCountedObject
{
public:
    inline static const juce::Identifier vexaDriveId { "vexaDrive" };
    inline static const juce::Identifier vexaAmountId { "vexaAmount" };
    inline static const juce::Identifier vexaOutBoostId { "vexaOutBoost" };

    static constexpr float defaultDriveDb = 20.0f;
    static constexpr float defaultAmount = 0.4f;
    static constexpr float defaultOutBoostDb = 3.0f;
    static constexpr float gainFloorDb = -100.0f;

    VEXA1Processor();
    ~VEXA1Processor() override;

    void setDefaultDevValues();

    // Message thread (or the host's during a state load), while audio runs.
    void setTrimDB (float driveDb, float outBoostDb);
    void setAmount (float amount);

    float getPreGain() const noexcept { return preGain.load(); }
    float getPostGain() const noexcept { return postGain.load(); }

    // False when the network could not be loaded: the module then passes audio through.
    bool isNetworkLoaded() const noexcept { return dspLeft.isModelLoaded() && dspRight.isModelLoaded(); }

    // The module's settings, for its developer editor.
    juce::ValueTree getModuleTree() const { return moduleTree; }

    void prepareModule (double sampleRate, int maximumBlockSize) override;
    void releaseModule() override;
    void reset() override;
    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

private:
    void processNetworks (juce::AudioBuffer<float>& buffer);

    VEXA1DSP dspLeft;
    VEXA1DSP dspRight;
    std::atomic<float> preGain { 1.0f };
    std::atomic<float> postGain { 1.0f };

    const std::function<void (juce::AudioBuffer<float>&)> networkCallback;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VEXA1Processor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VEXA1Processor)
};
