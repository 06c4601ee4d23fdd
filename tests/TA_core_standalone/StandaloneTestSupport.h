#pragma once

#include <TorvaneProcessor.h>
#include <gtest/gtest.h>

#include "ApplicationXErrorHandling.h"
#include "BareProcessor.h"
#include "FakeAudioDevice.h"
#include "MessageLoop.h"
#include "TemporaryFolder.h"
#include "TestLogCapture.h"

namespace ta::test
{
// The shell's property set in a file of a temporary folder.
struct TemporaryProperties
{
    TemporaryProperties()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "shell-test";
        options.filenameSuffix = ".settings";
        properties = std::make_unique<juce::PropertiesFile> (folder.folder.getChildFile ("shell-test.settings"), options);
    }

    TemporaryFolder folder { "torvane-shell" };
    std::unique_ptr<juce::PropertiesFile> properties;
};

// The device type of every holder a test program makes: a fake one with no device, as on a machine
// without a sound card or JACK server. The machine's own devices are never scanned or opened,
// whatever audio server runs; a test that needs an interface adds one (openFakeInterface).
inline const char* const noDeviceTypeName = "Fake (no device)";

static const bool holdersOfferFakeDevicesOnly = []
{
    juce::TarvikStandalonePluginHolder::deviceTypeFactory = [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
    { types.add (new FakeAudioIODeviceType (noDeviceTypeName, {})); };
    return true;
}();

// The guarantee above, checked on a manager: it has device types and every one is a fake.
inline ::testing::AssertionResult offersFakeDevicesOnly (juce::AudioDeviceManager& manager)
{
    const auto& types = manager.getAvailableDeviceTypes();
    if (types.isEmpty())
        return ::testing::AssertionFailure() << "no device type";
    for (auto* type : types)
        if (dynamic_cast<FakeAudioIODeviceType*> (type) == nullptr)
            return ::testing::AssertionFailure() << "a real device type: " << type->getTypeName();
    return ::testing::AssertionSuccess();
}

// A fake device type named "Fake" with one interface "Fake Interface" (ins x outs), registered
// with the holder's manager and opened through the holder's own start-up steps.
inline FakeAudioIODevice* openFakeInterface (juce::TarvikStandalonePluginHolder& holder, int ins = 2, int outs = 2,
                                             const juce::AudioDeviceManager::AudioDeviceSetup* preferred = nullptr)
{
    holder.deviceManager.addAudioDeviceType (std::make_unique<FakeAudioIODeviceType> (
        "Fake", std::vector<FakeDeviceSpec> { makeFakeDevice ("Fake Interface", ins, outs) }));
    holder.setupAudioDevices (true, "Fake Interface", preferred);
    dispatchPendingMessages();
    return dynamic_cast<FakeAudioIODevice*> (holder.deviceManager.getCurrentAudioDevice());
}

// Takes the place of the product's processor in a player: keeps the peak of each block's first
// input channel and each block's length.
class InputProbe : public BareProcessor
{
public:
    InputProbe()
        : BareProcessor (BusesProperties()
                             .withInput ("In", juce::AudioChannelSet::mono())
                             .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        blockLengths.push_back (buffer.getNumSamples());
        inputPeaks.push_back (buffer.getNumChannels() > 0 ? buffer.getMagnitude (0, 0, buffer.getNumSamples()) : 0.0f);
    }

    const juce::String getName() const override { return "InputProbe"; }

    std::vector<int> blockLengths;
    std::vector<float> inputPeaks;
};

// The gate threshold's normalised value: a parameter the tests move away from its default (0.5).
inline float gateThreshold (juce::AudioProcessor& processor)
{
    auto* p = dynamic_cast<TorvaneProcessor&> (processor).getParameterState().getParameter ("Gate-Threshold");
    return p == nullptr ? -1.0f : p->getValue();
}

inline void setGateThreshold (juce::AudioProcessor& processor, float normalised)
{
    auto* p = dynamic_cast<TorvaneProcessor&> (processor).getParameterState().getParameter ("Gate-Threshold");
    ASSERT_NE (p, nullptr);
    p->setValueNotifyingHost (normalised);
}

inline juce::BigInteger channels (std::initializer_list<int> bits)
{
    juce::BigInteger b;
    for (auto bit : bits)
        b.setBit (bit);
    return b;
}
} // namespace ta::test
