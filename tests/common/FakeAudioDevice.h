/*
 * Offers a fake audio device type and device so audio code can be tested with no hardware or
 * driver thread. FakeDeviceSpec describes one device: its channel names, the rates and buffer
 * sizes it offers, and an optional error that makes every open fail. FakeAudioIODeviceType builds
 * a FakeAudioIODevice from the spec whose name matches. The device records the channels, rate and
 * buffer size it was opened with. start registers one callback and process delivers a callback
 * straight away under the device lock, so audio runs only when a test calls process.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace ta::test
{
// What a fake audio device offers.
struct FakeDeviceSpec
{
    juce::String name;
    juce::StringArray inputNames, outputNames;
    // When open is asked for a rate of zero or less it uses the first entry, and juce::Array's []
    // gives 0.0 if the list is empty.
    juce::Array<double> sampleRates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 128, 256, 512, 1024 };
    // Used by getDefaultBufferSize and by open when the requested size is zero or less.
    int defaultBufferSize = 512;
    // When not empty, every open returns this text and leaves the device closed.
    juce::String openError;
};

// An audio device that runs only when the test drives it: process() delivers one callback.
class FakeAudioIODevice : public juce::AudioIODevice
{
public:
    FakeAudioIODevice (const FakeDeviceSpec& specToUse, const juce::String& typeName)
        : juce::AudioIODevice (specToUse.name, typeName), spec (specToUse)
    {
    }

    ~FakeAudioIODevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return spec.outputNames; }
    juce::StringArray getInputChannelNames() override { return spec.inputNames; }
    juce::Array<double> getAvailableSampleRates() override { return spec.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return spec.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override
    {
        // Failed opens are counted as well, so tests can see every attempt.
        ++openCount;
        if (spec.openError.isNotEmpty())
            return spec.openError;

        activeInputs = inputChannels;
        // Requested bits beyond the named channels are cleared: with 2 inputs and a mask of 0b1111
        // the highest bit is 3, so bits 2 to 5 are cleared, leaving 0b0011. An empty mask has
        // highest bit -1, so jmax makes the range empty.
        activeInputs.setRange (spec.inputNames.size(), juce::jmax (0, activeInputs.getHighestBit() + 1), false);
        activeOutputs = outputChannels;
        activeOutputs.setRange (spec.outputNames.size(), juce::jmax (0, activeOutputs.getHighestBit() + 1), false);
        rate = sampleRate > 0.0 ? sampleRate : spec.sampleRates[0];
        bufferSize = bufferSizeSamples > 0 ? bufferSizeSamples : spec.defaultBufferSize;
        opened = true;
        return {};
    }

    void close() override
    {
        // Stopping first makes the callback receive audioDeviceStopped before the device reports
        // itself closed.
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // While a callback is registered, a second start is ignored and does not replace it.
        if (newCallback == nullptr || callback != nullptr)
            return;
        // audioDeviceAboutToStart runs before the callback is published under the lock, so process
        // never reaches a callback that has not been prepared.
        newCallback->audioDeviceAboutToStart (this);
        const juce::ScopedLock sl (lock);
        callback = newCallback;
    }

    void stop() override
    {
        juce::AudioIODeviceCallback* old = nullptr;
        {
            const juce::ScopedLock sl (lock);
            // The callback is detached under the lock, so a running process finishes first;
            // audioDeviceStopped is then called outside the lock.
            old = std::exchange (callback, nullptr);
        }
        if (old != nullptr)
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One device callback of numSamples: every active input carries inputValue; the outputs
    // are returned (one buffer per active output).
    juce::AudioBuffer<float> process (int numSamples, float inputValue)
    {
        // jmax keeps at least one channel, so with no active outputs the result is one silent
        // channel.
        juce::AudioBuffer<float> in (juce::jmax (1, activeInputs.countNumberOfSetBits()), numSamples);
        juce::AudioBuffer<float> out (juce::jmax (1, activeOutputs.countNumberOfSetBits()), numSamples);
        for (int ch = 0; ch < in.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (in.getWritePointer (ch), inputValue, numSamples);
        process (in, out);
        return out;
    }

    // One device callback over buffers made by the caller (as many channels as are active, as
    // long as the callback), as the driver's thread delivers it.
    void process (const juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& out)
    {
        // Clearing first means that with no callback registered the outputs come back as silence.
        // The callback is given the active channel counts, not the buffers' own counts.
        out.clear();
        const juce::ScopedLock sl (lock);
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), activeInputs.countNumberOfSetBits(),
                                                        out.getArrayOfWritePointers(), activeOutputs.countNumberOfSetBits(),
                                                        out.getNumSamples(), {});
    }

    FakeDeviceSpec spec;
    int openCount = 0;

private:
    juce::CriticalSection lock;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    double rate = 0.0;
    int bufferSize = 0;
    bool opened = false;
};

// A device type with a fixed list of fake devices.
class FakeAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioIODeviceType (const juce::String& typeName, std::vector<FakeDeviceSpec> devicesToOffer, bool separateInputsAndOutputs = true)
        : juce::AudioIODeviceType (typeName), devices (std::move (devicesToOffer)), separate (separateInputsAndOutputs)
    {
    }

    void scanForDevices() override {}

    // A type with separate inputs and outputs lists only devices that have channels in the asked
    // direction, and a combined type lists every device both ways.
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;
        for (auto& d : devices)
            if (! separate || (wantInputNames ? ! d.inputNames.isEmpty() : ! d.outputNames.isEmpty()))
                names.add (d.name);
        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // Gives the device's position in that direction's name list, or -1 when it is null or not
        // listed.
        return device == nullptr ? -1 : getDeviceNames (asInput).indexOf (device->getName());
    }

    bool hasSeparateInputsAndOutputs() const override { return separate; }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override
    {
        // One device object for both directions: the output's when named, else the input's.
        const auto& name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
        for (auto& d : devices)
            if (d.name == name)
            {
                // The spec is copied, and an input named after a different device lends that
                // device's input names, so one object pairs one device's outputs with another's
                // inputs. If the input name is unknown, the device keeps its own inputs.
                auto spec = d;
                if (separate && inputDeviceName.isNotEmpty() && inputDeviceName != name)
                    for (auto& other : devices)
                        if (other.name == inputDeviceName)
                            spec.inputNames = other.inputNames;
                return new FakeAudioIODevice (spec, getTypeName());
            }
        // Null when no device has the chosen name.
        return nullptr;
    }

    std::vector<FakeDeviceSpec> devices;

private:
    const bool separate;
};

// A device with the given inputs and outputs ("In 1", "Out 1", ...).
inline FakeDeviceSpec makeFakeDevice (const juce::String& name, int numInputs, int numOutputs)
{
    // For example, makeFakeDevice ("X", 2, 1) gives inputs "In 1" and "In 2" and output "Out 1",
    // with the default rates and buffer sizes.
    FakeDeviceSpec spec;
    spec.name = name;
    for (int i = 0; i < numInputs; ++i)
        spec.inputNames.add ("In " + juce::String (i + 1));
    for (int i = 0; i < numOutputs; ++i)
        spec.outputNames.add ("Out " + juce::String (i + 1));
    return spec;
}
} // namespace ta::test
