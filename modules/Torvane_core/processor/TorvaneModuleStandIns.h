/*
 * Amp, cabinet and VEXA1 modules that leave stereo audio unchanged. Each keeps its settings in two
 * places: in atomics, which can be read from other threads, and in its module tree. The setters
 * write both. valueTreePropertyChanged reads the tree back into the same setters, so a property
 * changed from outside reaches the atomics. The amp mirrors three levels into the
 * TorvaneConfigBase it owns, and the cabinet keeps a user impulse response behind a spin lock.
 */
#pragma once

//==============================================================================
// STAND-INS, to be deleted: pass-through versions of the amp, cabinet and speaker-dynamics modules,
// used by TorvaneModuleTypes.h until the real modules are part of the build. Each offers the calls
// the processor base makes, with the same names and the same effect on its settings, and passes
// audio through unchanged (bypass fades and silence skipping come from the module base).
//==============================================================================
namespace TorvaneStandIns
{
class PassThroughModule : public TarvikProcessorModuleBase
{
public:
    explicit PassThroughModule (const juce::String& moduleName)
        : TarvikProcessorModuleBase (moduleName, 0, BusesProperties()
                                                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    using TarvikProcessorModuleBase::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        // The processing step is empty, so whatever leaves the block comes from
        // processWithBypassChecks alone.
        processWithBypassChecks (EffectType::insert, buffer, [] (juce::AudioBuffer<float>&) {});
    }

    // A juce::ValueTree is a shared handle, so properties set on the returned tree change this
    // module's own tree.
    juce::ValueTree getModuleTree() const { return moduleTree; }

protected:
    // -100 dB and below give silence. Example: -6 dB gives about 0.501, and 5 dB about 1.778.
    static float decibelsToGain (float db) noexcept { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }
};

// The amp configuration's live fields.
class TorvaneConfigBase
{
public:
    virtual ~TorvaneConfigBase() = default;
    virtual juce::Identifier getCurrentModelId() const = 0;

    // The two rates are plain doubles, not atomics.
    double hostSampleRate = 44100.0;
    double modelSampleRate = 96000.0;
    std::atomic<bool> useFastModels { false };
    std::atomic<float> knobValue { 0.0f };
    std::atomic<int> modelSelector { 0 };
    std::atomic<float> clipperInputDb { 0.0f };
    std::atomic<float> clipperOutputDb { -1.0f };
    std::atomic<float> dspOutputDb { -0.5f };
};

class AmpProcessor : public PassThroughModule
{
public:
    inline static const juce::Identifier ampClipperInId { "ampClipperIn" };
    inline static const juce::Identifier ampClipperOutId { "ampClipperOut" };
    inline static const juce::Identifier ampDspOutId { "ampDspOut" };

    // The gate is held by reference and must outlive the processor. A given config seeds the tree
    // with its current levels; without one, the tree gets no amp levels here.
    AmpProcessor (SkipGate<float>& gate, std::unique_ptr<TorvaneConfigBase> configToUse)
        : PassThroughModule ("Amp"), skipGate (gate), config (std::move (configToUse))
    {
        if (config != nullptr)
        {
            moduleTree.setProperty (ampClipperInId, config->clipperInputDb.load(), nullptr);
            moduleTree.setProperty (ampClipperOutId, config->clipperOutputDb.load(), nullptr);
            moduleTree.setProperty (ampDspOutId, config->dspOutputDb.load(), nullptr);
        }
    }

    void setNonRealtime (bool isNonRealtime) noexcept override { nonRealtime.store (isNonRealtime); }
    bool getNonRealtime() const noexcept { return nonRealtime.load(); }

    // Only the knob value is stored, and only when there is a config; the flag is ignored.
    void setDelvinParam (float knobValue, bool)
    {
        if (config != nullptr)
            config->knobValue.store (knobValue);
    }

    void setClipperIOParams (float inputDb, float outputDb)
    {
        if (config != nullptr)
        {
            config->clipperInputDb.store (inputDb);
            config->clipperOutputDb.store (outputDb);
        }
        // The tree is written even without a config.
        moduleTree.setProperty (ampClipperInId, inputDb, nullptr);
        moduleTree.setProperty (ampClipperOutId, outputDb, nullptr);
    }

    // The input gain is ignored; only the output level is kept.
    void setGainParameters (float, float outputDb)
    {
        if (config != nullptr)
            config->dspOutputDb.store (outputDb);
        moduleTree.setProperty (ampDspOutId, outputDb, nullptr);
    }

    TorvaneConfigBase* getConfig() noexcept { return config.get(); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // The fallbacks are the config's current values, used when the tree lacks a property.
        const auto read = [this] (const juce::Identifier& id, float fallback) { return (float) moduleTree.getProperty (id, fallback); };
        if (config == nullptr)
            return;
        // The setters write the same values back into the tree, and setting an unchanged property
        // sends no further notice.
        if (property == ampClipperInId || property == ampClipperOutId)
            setClipperIOParams (read (ampClipperInId, config->clipperInputDb), read (ampClipperOutId, config->clipperOutputDb));
        else if (property == ampDspOutId)
            setGainParameters (0.0f, read (ampDspOutId, config->dspOutputDb));
    }

private:
    SkipGate<float>& skipGate;
    std::unique_ptr<TorvaneConfigBase> config;
    std::atomic<bool> nonRealtime { false };
};

// The user response as a slot holds it; only the rate matters to the processor base.
struct ImpulseResponse
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

struct CabConfig
{
    struct ImpulseResponseData
    {
        const char* data = nullptr;
        int size = 0;
    };

    CabConfig& addIR (const char* data, int size)
    {
        // Null data, a size of 0 or less, or a fourth response is silently dropped. Duplicates are
        // kept. The call returns this object, so calls can be chained.
        if (data != nullptr && size > 0 && impulseResponses.size() < 3)
            impulseResponses.push_back ({ data, size });
        return *this;
    }

    std::vector<ImpulseResponseData> impulseResponses;
    bool normaliseBuiltInIRs = false;
    bool normaliseUserIR = false;
};

class CabProcessor : public PassThroughModule
{
public:
    inline static const juce::Identifier convolutionOutId { "convolutionOut" };

    // The number of built-in responses is fixed when the processor is made. The trim starts at 5
    // dB, a gain of about 1.778.
    explicit CabProcessor (const CabConfig& cabConfig)
        : PassThroughModule ("Cab"),
          numBuiltInIRs ((int) cabConfig.impulseResponses.size()),
          normaliseUserIR (cabConfig.normaliseUserIR)
    {
        setTrimDB (5.0f);
    }

    // No cabinet (1) bypasses the module; every other value un-bypasses it.
    void setSelectedImpulseResponse (int value, bool)
    {
        selectedImpulseResponse.store (value);
        // The host hears of the change only when the base provides a bypass parameter.
        if (bypassParameter != nullptr)
            bypassParameter->setValueNotifyingHost (value == 1 ? 1.0f : 0.0f);
    }
    int getSelectedImpulseResponse() const noexcept { return selectedImpulseResponse.load(); }

    ImpulseResponse normaliseInpulseResponse (juce::AudioBuffer<float>& buffer, double sampleRate, bool, bool)
    {
        // Returns the samples and rate as given; neither flag changes anything.
        return { buffer, sampleRate };
    }

    void setUserImpulseResponse (ImpulseResponse ir)
    {
        // The same lock guards setting and reading, so a reader never sees a response that is only
        // half replaced.
        const juce::SpinLock::ScopedLockType lock (userImpulseResponseLock);
        userImpulseResponse = std::move (ir);
    }

    ImpulseResponse getUserImpulseResponse() const
    {
        const juce::SpinLock::ScopedLockType lock (userImpulseResponseLock);
        // Returns a copy taken while the lock is held.
        return userImpulseResponse;
    }

    void setTrimDB (float dB)
    {
        // The gain and the tree property are both updated from the same decibel value.
        trimGain.store (decibelsToGain (dB));
        moduleTree.setProperty (convolutionOutId, dB, nullptr);
    }
    float getTrimGain() const noexcept { return trimGain.load(); }
    bool getNormaliseUserIR() const noexcept { return normaliseUserIR; }
    int getNumBuiltInImpulseResponses() const noexcept { return numBuiltInIRs; }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == convolutionOutId)
            setTrimDB ((float) moduleTree.getProperty (convolutionOutId, 5.0f));
    }

private:
    const int numBuiltInIRs;
    const bool normaliseUserIR;
    std::atomic<int> selectedImpulseResponse { 0 };
    std::atomic<float> trimGain { 1.0f };
    mutable juce::SpinLock userImpulseResponseLock;
    ImpulseResponse userImpulseResponse;
};

class VEXA1Processor : public PassThroughModule
{
public:
    inline static const juce::Identifier vexaDriveId { "vexaDrive" };
    inline static const juce::Identifier vexaAmountId { "vexaAmount" };
    inline static const juce::Identifier vexaOutBoostId { "vexaOutBoost" };

    VEXA1Processor() : PassThroughModule ("VEXA1")
    {
        moduleTree.setProperty (vexaDriveId, 20.0f, nullptr);
        moduleTree.setProperty (vexaAmountId, 0.4f, nullptr);
        moduleTree.setProperty (vexaOutBoostId, 3.0f, nullptr);
    }

    // The drive is applied before the module and removed after it, together with the output boost.
    // Example: drive 20 and boost 3 give a pre-gain of 10 and a post-gain of 10^(-17/20), about
    // 0.141.
    void setTrimDB (float driveDb, float outBoostDb)
    {
        preGain.store (decibelsToGain (driveDb));
        postGain.store (decibelsToGain (outBoostDb - driveDb));
        moduleTree.setProperty (vexaDriveId, driveDb, nullptr);
        moduleTree.setProperty (vexaOutBoostId, outBoostDb, nullptr);
    }

    void setAmount (float newAmount)
    {
        moduleTree.setProperty (vexaAmountId, newAmount, nullptr);
        amount.store (newAmount);
    }

    float getPreGain() const noexcept { return preGain.load(); }
    float getPostGain() const noexcept { return postGain.load(); }
    float getAmount() const noexcept { return amount.load(); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // A change to either property re-reads both, using the constructor's defaults for any that
        // are missing.
        if (property == vexaDriveId || property == vexaOutBoostId)
            setTrimDB ((float) moduleTree.getProperty (vexaDriveId, 20.0f), (float) moduleTree.getProperty (vexaOutBoostId, 3.0f));
        else if (property == vexaAmountId)
            setAmount ((float) moduleTree.getProperty (vexaAmountId, 0.4f));
    }

private:
    std::atomic<float> preGain { 1.0f };
    std::atomic<float> postGain { 1.0f };
    std::atomic<float> amount { 0.4f };
};
} // namespace TorvaneStandIns
