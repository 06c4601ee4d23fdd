/*
 * Supplies the state tests with a processor subclass that reaches the base's user impulse response
 * members, plus deterministic audio builders. The probe turns state into a binary block or XML and
 * loads it back through the processor's own state calls. It reads and writes parameters in plain
 * units and reads the impulse response fields under the same lock the processor uses. It also
 * collects each graph node's saved state and checks one processed block for finite output. The
 * free functions make seeded noise and turn a buffer into the base64 WAV text a state stores.
 */
#pragma once

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>
#include "TestLogCapture.h"
#include "TemporaryFolder.h"
#include "WavFiles.h"

#include <cmath>

namespace statetest
{
// The product processor with the user impulse response in reach.
struct StateProbe : TorvaneProcessor
{
    using TorvaneProcessorBase::customIrBuffer;
    using TorvaneProcessorBase::customIrLock;
    using TorvaneProcessorBase::customIrPath;
    using TorvaneProcessorBase::customIrSampleRate;

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        getStateInformation (block);
        return block;
    }

    // getXmlFromBinary gives null when the block is not in the framework's XML-to-binary form, so
    // callers must check the pointer.
    std::unique_ptr<juce::XmlElement> savedXml()
    {
        const auto block = save();
        return getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    void load (const juce::MemoryBlock& block) { setStateInformation (block.getData(), (int) block.getSize()); }
    // The XML is turned into a binary block first, so both overloads reach setStateInformation the
    // same way.
    void load (const juce::XmlElement& xml) { load (wrap (xml)); }

    static juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        copyXmlToBinary (xml, block);
        return block;
    }

    juce::RangedAudioParameter& parameter (const juce::ParameterID& id)
    {
        auto* p = getParameterState().getParameter (id.getParamID());
        // The id must name a parameter of the processor's state, and the assertion checks this
        // only in debug builds.
        jassert (p != nullptr);
        return *p;
    }

    // getValue is normalised, so a linear 0 to 10 parameter at 0.5 reads back as 5.
    float plainValue (const juce::ParameterID& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    void setPlainValue (const juce::ParameterID& id, float value)
    {
        // Going through setValueNotifyingHost makes host and listeners see the change as they
        // would a user edit.
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    double irSampleRate()
    {
        // Each IR getter takes customIrLock, so it never reads a field halfway through a load.
        const juce::ScopedLock lock (customIrLock);
        return customIrSampleRate;
    }

    int irNumSamples()
    {
        const juce::ScopedLock lock (customIrLock);
        return customIrBuffer.getNumSamples();
    }

    juce::String irPath()
    {
        const juce::ScopedLock lock (customIrLock);
        return customIrPath;
    }

    // The saved state of every live node, by node id.
    std::map<juce::uint32, juce::MemoryBlock> moduleStates()
    {
        std::map<juce::uint32, juce::MemoryBlock> states;
        // states[uid] creates an empty block, which the node's processor then fills with its own
        // state.
        for (auto* node : getProcessorGraph()->graph.getNodes())
            node->getProcessor()->getStateInformation (states[node->nodeID.uid]);
        return states;
    }

    // One block of a sine through the whole chain; true when every output sample is finite.
    bool processesFiniteAudio()
    {
        // Two channels of 256 samples at amplitude 0.25, advancing 0.05 rad per sample, so one
        // cycle lasts about 126 samples.
        juce::AudioBuffer<float> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));
        juce::MidiBuffer midi;
        processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    }
};

using ta::test::LogCapture;
using ta::test::TemporaryFolder;

// A decaying noise burst, deterministic.
inline juce::AudioBuffer<float> decayingNoise (int numChannels, int numSamples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The envelope exp(-8 i / n) starts at 1 and falls to about 0.0003 by the last sample, and the
    // same seed gives the same buffer.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-8.0f * (float) i / (float) numSamples));
    return buffer;
}

using ta::test::writeWav;

// A one-channel 32-bit WAV in the framework's byte-block text, as a state stores it.
inline juce::String wavText (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::MemoryBlock block;
    {
        // The stream writes into block and, with false, does not free it; the writer takes
        // ownership of the stream, so the unique_ptr releases it.
        auto stream = std::make_unique<juce::MemoryOutputStream> (block, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    // Encoding waits until the writer's scope has closed, because destroying the writer completes
    // the WAV header and flushes the stream.
    return block.toBase64Encoding();
}
} // namespace statetest
