/*
 * Defines the processor the host creates: it extends the family base with this product's cabinet
 * and amp modules, its gain, channel and pedal parameters, and a fixed latency table. The channel
 * and pedal parameters feed one integer, the model selector, which is stored in the amp
 * configuration at start-up and again from parameterValueChanged whenever either parameter
 * changes. The amp module is built with a Hollow450Config, whose getCurrentModelId reads that
 * selector. Module constructors are lambdas that run only when the base's module factory calls
 * them.
 */
#include "TorvaneProcessor.h"
#include "TorvaneEditor.h"
#include "Hollow450Config.h"

#include <BinaryData.h>

//==============================================================================
TorvaneProcessor::TorvaneProcessor()
    : TorvaneProcessorBase (std::make_unique<Wrenfield::ModuleFactory> (createProductModuleMap (this)), createParameterLayout())
{
    // Both casts yield null if the parameter is absent or of another type; every later use checks
    // for null first.
    pedalParameter = dynamic_cast<juce::AudioParameterBool*> (valueTreeState.getParameter (PEDAL_ID.getParamID()));
    channelParameter = dynamic_cast<juce::AudioParameterChoice*> (valueTreeState.getParameter (CHANNEL_ID.getParamID()));

    if (channelParameter != nullptr)
        channelParameter->addListener (this);
    if (pedalParameter != nullptr)
        pedalParameter->addListener (this);

    // The speaker-dynamics settings of this product; the "GuiState" reactions pass them on.
    guiState.setProperty (TorvaneVexaModule::vexaOutBoostId, 2.8f, nullptr);
    guiState.setProperty (TorvaneVexaModule::vexaDriveId, 20.0f, nullptr);

    // Called here rather than from the base so the TorvaneProcessor override runs and can set the
    // model selector from parameters already looked up above.
    initializeModules();
    startMessageThreadWork();
}

TorvaneProcessor::~TorvaneProcessor()
{
    if (channelParameter != nullptr)
        channelParameter->removeListener (this);
    if (pedalParameter != nullptr)
        pedalParameter->removeListener (this);
}

ParameterList TorvaneProcessor::createProductParameters()
{
    auto list = TorvaneProcessorBase::createFamilyParameters();
    // Gain spans 0 to 10 in steps of 0.01 with a default of 6.3.
    addAndConnectFloatParameter (list, MAIN_GAIN_ID, { 0.0f, 10.0f, 0.01f, 1.0f }, 6.3f);
    // Channel defaults to index 1 and Pedal to on, so a fresh instance has selector 2 x 1 + 1 = 3,
    // the channel 2 model with the pedal.
    addAndConnectChoiceParameterWithName (list, CHANNEL_ID, "Channel", { "1", "2" }, 1);
    list.push_back (std::make_unique<juce::AudioParameterBool> (PEDAL_ID, "Pedal", true));
    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout TorvaneProcessor::createParameterLayout()
{
    // Built before any base exists.
    auto list = createProductParameters();
    // Static, because it runs in the base initialiser before any base member exists.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (list.begin(), list.end());
    return layout;
}

TorvaneProcessorBase::ModuleMap TorvaneProcessor::createProductModuleMap (TorvaneProcessorBase* owner)
{
    auto map = TorvaneProcessorBase::createFamilyModuleMap (owner);

    map[cabModuleId] = []() -> std::unique_ptr<juce::AudioProcessor>
    {
        // Missing resources are skipped by the cabinet's configuration; the slot then stays empty.
        int modernSize = 0, vintageSize = 0;
        // getNamedResource writes each resource's byte count into the size variable passed to it.
        const auto* modern = BinaryData::getNamedResource ("KRV450_IR_Modern_v6_wav", modernSize);
        const auto* vintage = BinaryData::getNamedResource ("KRV450_IR_Vintage_v7_wav", vintageSize);

        TorvaneCabConfig config;
        // The embedded and user impulse responses are used at their stored level, without
        // normalising.
        config.normaliseBuiltInIRs = false;
        config.normaliseUserIR = false;
        config.addIR (modern, modernSize).addIR (vintage, vintageSize);
        return std::make_unique<TorvaneCabModule> (config);
    };

    map[ampModuleId] = [owner]() -> std::unique_ptr<juce::AudioProcessor>
    {
        // owner is read only here, when the factory builds the amp module, not when the map is
        // created.
        return std::make_unique<TorvaneAmpModule> (owner->getSkipGate(), std::make_unique<Hollow450Config>());
    };

    return map;
}

void TorvaneProcessor::initializeModules()
{
    TorvaneProcessorBase::initializeModules();
    updateModelSelector();
}

int TorvaneProcessor::computeModelSelector() const
{
    // A missing channel parameter counts as index 0 and a missing pedal parameter as off, so the
    // selector stays within 0..3.
    const auto channel = channelParameter != nullptr ? channelParameter->getIndex() : 0;
    const auto pedal = pedalParameter != nullptr && pedalParameter->get();
    return 2 * channel + (pedal ? 1 : 0);
}

void TorvaneProcessor::updateModelSelector()
{
    // No store happens while getAmpConfig returns null.
    if (auto* config = getAmpConfig())
        config->modelSelector.store (computeModelSelector());
}

void TorvaneProcessor::parameterValueChanged (int parameterIndex, float)
{
    // Changes to any other parameter this object listens to do not touch the selector.
    const auto isChannel = channelParameter != nullptr && parameterIndex == channelParameter->getParameterIndex();
    const auto isPedal = pedalParameter != nullptr && parameterIndex == pedalParameter->getParameterIndex();
    if (isChannel || isPedal)
        updateModelSelector();
}

int TorvaneProcessor::latencyForSampleRate (double r) noexcept
{
    // Rates match within 0.0001 Hz; 44100 or 48000 give 3 samples, 176400 or 192000 give 13, and
    // any other rate, such as 96000, gives 0.
    const auto is = [r] (double rate) { return std::abs (r - rate) < 0.0001; };
    if (is (44100.0) || is (48000.0))
        return 3;
    if (is (176400.0) || is (192000.0))
        return 13;
    return 0;
}

juce::AudioProcessorEditor* TorvaneProcessor::createEditor()
{
    // The host takes ownership of the returned editor, as JUCE's createEditor contract requires.
    return new TorvaneEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plugin entry point; each call creates a separate processor instance.
    return new TorvaneProcessor();
}
