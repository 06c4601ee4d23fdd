#pragma once

#include <gtest/gtest.h>
#include <TorvaneProcessor.h>

#include <functional>
#include <optional>
#include <vector>

namespace mettest
{
struct Click
{
    juce::int64 position;
    bool accent;
};

// Where a click or accent sound starts relative to a rendered block (it may have started in the
// previous block when the sound's first frames are silent), or nothing. A block in which a click
// starts carries nothing before it, so its first non-zero sample is the sound's first non-zero
// frame; the next frame confirms it (a continuing tail starts at sample 0 with other values).
inline std::optional<int> findSoundStart (const float* x, int n, const CendraBuffer& sound)
{
    const auto* s = sound.getReadPointer (0);
    int k0 = 0;
    while (k0 < sound.getNumSamples() && s[k0] == 0.0f)
        ++k0;
    if (k0 >= sound.getNumSamples())
        return std::nullopt;

    int i = 0;
    while (i < n && x[i] == 0.0f)
        ++i;
    if (i >= n || x[i] != s[k0])
        return std::nullopt;
    if (i + 1 < n && k0 + 1 < sound.getNumSamples() && x[i + 1] != s[k0 + 1])
        return std::nullopt;
    return i - k0;
}

// Runs a metronome block by block into a cleared one-channel buffer, as the processor does, and
// lists the clicks it starts.
struct ClickRun
{
    Metronome& metronome;
    int pair = 0;
    juce::int64 time = 0;
    std::vector<Click> clicks;
    CendraBuffer block;

    explicit ClickRun (Metronome& m) : metronome (m) {}

    void run (int blockSize, juce::int64 numSamples, const std::function<void (juce::int64 blockStart)>& beforeBlock = {})
    {
        const auto& click = metronome.getSound (pair, false);
        const auto& accent = metronome.getSound (pair, true);
        for (juce::int64 done = 0; done < numSamples;)
        {
            const auto n = (int) juce::jmin ((juce::int64) blockSize, numSamples - done);
            if (beforeBlock)
                beforeBlock (time);
            block.setBufferConfig (n, 1);
            metronome.process (block);
            if (! block.hasBeenCleared())
            {
                const auto* x = block.getReadPointer (0);
                if (const auto a = findSoundStart (x, n, accent))
                    clicks.push_back ({ time + *a, true });
                else if (const auto c = findSoundStart (x, n, click))
                    clicks.push_back ({ time + *c, false });
            }
            time += n;
            done += n;
        }
    }
};
} // namespace mettest
