#pragma once

// Base of every DSP module that is a node of the module graph. It owns the module's "bypass" parameter,
// its settings tree (whose XML text is the module's saved state) and the routine through which a module
// runs its DSP: bypass cross-fades, a bypass that follows another module's, and a fade to silence
// followed by skipping the module while an outside silence flag is up.
class TarvikProcessorModuleBase : public juce::AudioProcessor,
                                  public juce::ValueTree::Listener
{
public:
    enum class EffectType
    {
        insert = 0,  // bypassed or skipped: the block passes unprocessed
        wetOnly = 1  // bypassed or skipped: the block is silenced
    };

    TarvikProcessorModuleBase (const juce::String& moduleName, int maxWetLatencyInSamples, const BusesProperties& buses);
    ~TarvikProcessorModuleBase() override;

    const juce::String getName() const override { return name; }
    // Prepares the shared bypass and skip machinery, then the module's own DSP (prepareModule);
    // releaseResources runs releaseModule. Both run wherever the module graph prepares its nodes,
    // the message thread included, so nothing thrown in them escapes: the failure is logged as an
    // "Error: " line and the module is left unprepared, passing its blocks on unprocessed until
    // a later preparation succeeds.
    void prepareToPlay (double sampleRate, int maximumBlockSize) final;
    void releaseResources() final;
    // False after a preparation or release that failed, until the next preparation succeeds.
    bool isUsable() const noexcept { return ! preparationFailed.load (std::memory_order_acquire); }
    using juce::AudioProcessor::processBlock;
    bool supportsDoublePrecisionProcessing() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter.get(); }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void numChannelsChanged() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}

    // Audio thread. `process` runs the module's DSP in place on `buffer`.
    void processWithBypassChecks (EffectType type, juce::AudioBuffer<float>& buffer,
                                  const std::function<void (juce::AudioBuffer<float>&)>& process);

    // A value of 0.5 or more means bypassed. Shared so that another module can follow it through a weak link.
    std::shared_ptr<juce::AudioParameterBool> bypassParameter;
    // Set by the owner before the first preparation: this module's bypass then copies that one.
    std::weak_ptr<juce::AudioParameterBool> linkedBypassParameter;

protected:
    // The module's own preparation and release; either may throw.
    virtual void prepareModule (double /*sampleRate*/, int /*maximumBlockSize*/) {}
    virtual void releaseModule() {}

    juce::String name;
    juce::ValueTree moduleTree;

    // Its developer editors take a second handle on the tree.
    friend class TarvikProcessorModuleEditorBase;

public:
    // Set by the owner before the first preparation: the outside silence flag, written earlier in the same
    // audio callback, and the length of the fade to silence when it rises.
    std::atomic<bool>* skipFlag = nullptr;

protected:
    ta::BypassMixer<float> bypassMixer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> skipFade;

public:
    double skipFadeTime = 0.0;

protected:
    juce::AudioBuffer<float> silentDryBuffer;

private:
    void passUnprocessed (EffectType type, juce::AudioBuffer<float>& buffer);
    void prepareSharedState (double sampleRate, int maximumBlockSize);
    // Runs one preparation step; false (logged, module unusable) when it threw.
    template <typename Step>
    bool runGuarded (const char* what, Step&& step) noexcept;

    std::atomic<bool> preparationFailed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikProcessorModuleBase)
};
