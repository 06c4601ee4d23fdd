#pragma once

namespace TarvikAudio
{

/** Orders identifiers by their text, so iteration order does not depend on string-pool addresses. */
struct IdentifierTextLess
{
    bool operator() (const juce::Identifier& a, const juce::Identifier& b) const noexcept
    {
        return a.toString() < b.toString();
    }
};

/** Bookkeeping of a model switch: which model plays, which one fades in, and the fade position
    of every sample of the current block. Fades are linear in position; the caller maps them
    onto an equal-power law.

    Thread: prepare and resetTo on the preparing thread; the rest on the audio thread. No locks.
*/
template <typename ContainerType>
class CrossfadingEngineManager
{
public:
    using ContainerMap = std::map<juce::Identifier, ContainerType, IdentifierTextLess>;

    static constexpr float completeAt = 0.999f;
    static constexpr float turnedBackAt = 0.001f;

    ContainerMap containers;
    juce::Identifier currentId;
    juce::Identifier targetId;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> crossfadeRamp;
    std::vector<float> rampBuffer;
    double crossfadeSeconds = 0.005;
    bool isCrossfading = false;
    double sampleRate = 0.0;
    // Counts preparations: containers are rebuilt, and those that fail dropped, after each, so
    // whoever keeps container addresses between blocks knows when to look them up again.
    juce::uint32 preparations = 0;

    /** Sizes the ramp for newSampleRate and blocks of up to maximumBlockSize. Allocates. */
    void prepare (double newSampleRate, int maximumBlockSize)
    {
        ++preparations;
        sampleRate = newSampleRate;
        rampBuffer.assign ((size_t) juce::jmax (0, maximumBlockSize), 0.0f);
        crossfadeRamp.reset ((int) std::floor (sampleRate * crossfadeSeconds));
    }

    /** Returns to rest with id as the playing model. */
    void resetTo (const juce::Identifier& id) noexcept
    {
        currentId = id;
        crossfadeRamp.setCurrentAndTargetValue (0.0f);
        std::fill (rampBuffer.begin(), rampBuffer.end(), 0.0f);
        isCrossfading = false;
    }

    ContainerType* findContainer (const juce::Identifier& id) noexcept
    {
        if (id.isNull())
            return nullptr;
        auto it = containers.find (id);
        return it != containers.end() ? &it->second : nullptr;
    }

    /** Asks for model id for the next numSamples samples. Returns the incoming container and true
        only in the block in which a fade begins.
    */
    std::pair<ContainerType*, bool> processCrossfadeTo (const juce::Identifier& id, int numSamples) noexcept
    {
        if (id == currentId)
        {
            // The playing model is wanted again while a fade runs: fade back to it, so both
            // models never keep running with a frozen mix.
            if (isCrossfading)
            {
                crossfadeRamp.setTargetValue (0.0f);
                fillRamp (numSamples);
            }
            return { nullptr, false };
        }

        auto* container = findContainer (id);
        if (container == nullptr)
            return { nullptr, false };

        targetId = id;
        crossfadeRamp.setTargetValue (1.0f);

        const bool started = ! isCrossfading;
        isCrossfading = true;
        fillRamp (numSamples);

        return started ? std::pair<ContainerType*, bool> { container, true } : std::pair<ContainerType*, bool> { nullptr, false };
    }

    /** Ends a fade that has arrived. A forward fade makes the target the playing model and returns
        the outgoing container; a fade turned back to the playing model returns the abandoned one.
    */
    std::pair<ContainerType*, bool> justFinishedCrossfading() noexcept
    {
        if (! isCrossfading)
            return { nullptr, false };

        const auto position = crossfadeRamp.getCurrentValue();
        const bool forward = crossfadeRamp.getTargetValue() > 0.5f;

        if (forward && position < completeAt)
            return { nullptr, false };

        if (! forward && position > turnedBackAt)
            return { nullptr, false };

        crossfadeRamp.setCurrentAndTargetValue (0.0f);
        std::fill (rampBuffer.begin(), rampBuffer.end(), 0.0f);

        if (! forward)
        {
            auto* abandoned = findContainer (targetId);
            targetId = {};
            isCrossfading = false;
            return { abandoned, true };
        }

        // The swap happens even when the outgoing model has no container: otherwise the fade
        // would restart from 0 in every later block.
        auto* outgoing = findContainer (currentId);
        currentId = targetId;
        targetId = {};
        isCrossfading = false;
        return { outgoing, true };
    }

private:
    void fillRamp (int numSamples) noexcept
    {
        // A local copy steps the ramp in registers: stepped in place, every store into the buffer
        // could overwrite the ramp's own fields, which would then be reloaded for every sample.
        auto ramp = crossfadeRamp;
        const auto n = (size_t) juce::jlimit (0, (int) rampBuffer.size(), numSamples);
        for (size_t i = 0; i < n; ++i)
            rampBuffer[i] = ramp.getNextValue();
        crossfadeRamp = ramp;
    }
};

} // namespace TarvikAudio
