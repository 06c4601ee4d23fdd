#pragma once

namespace TarvikAudio
{
/** Runs one channel through a cascade of first- and second-order IIR sections with the
    framework's IIR filter arithmetic (transposed direct form II, the same operations in the same
    order, each state flushed to zero after the block as the framework does), so the output is bit
    for bit that of the framework's filters run one after the other.

    The sections run sample by sample through the whole cascade instead of each over the whole block
    in turn: a section's recursion then no longer waits on itself alone, and the processor overlaps
    the sections. Thread: any; allocates nothing.
*/
struct BiquadCascade
{
    struct Section
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        bool secondOrder = true;

        /** From the framework's coefficients of a first- or second-order filter. */
        static Section from (const juce::dsp::IIR::Coefficients<float>& c) noexcept
        {
            const auto* raw = c.getRawCoefficients();
            if (c.getFilterOrder() == 1)
                return { raw[0], raw[1], 0.0f, raw[2], 0.0f, false };
            return { raw[0], raw[1], raw[2], raw[3], raw[4], true };
        }
    };

    struct State
    {
        float v1 = 0.0f, v2 = 0.0f;
    };

    static void process (const Section* sections, State* states, int numSections, float* samples, int numSamples) noexcept
    {
        if (numSamples <= 0 || numSections <= 0)
            return;

        switch (numSections)
        {
            case 1: run<1> (sections, states, samples, numSamples); break;
            case 2: run<2> (sections, states, samples, numSamples); break;
            case 3: run<3> (sections, states, samples, numSamples); break;
            case 4: run<4> (sections, states, samples, numSamples); break;
            case 5: run<5> (sections, states, samples, numSamples); break;
            case 6: run<6> (sections, states, samples, numSamples); break;
            default:
                for (int k = 0; k < numSections; ++k)
                    run<1> (sections + k, states + k, samples, numSamples);
                break;
        }
    }

private:
    template <int NumSections>
    static void run (const Section* section, State* state, float* samples, int numSamples) noexcept
    {
        float v1[NumSections], v2[NumSections];
        for (int k = 0; k < NumSections; ++k)
        {
            v1[k] = state[k].v1;
            v2[k] = state[k].v2;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = samples[i];
            for (int k = 0; k < NumSections; ++k)
            {
                const auto& c = section[k];
                const auto y = (x * c.b0) + v1[k];
                if (c.secondOrder)
                {
                    v1[k] = (x * c.b1) - (y * c.a1) + v2[k];
                    v2[k] = (x * c.b2) - (y * c.a2);
                }
                else
                {
                    v1[k] = (x * c.b1) - (y * c.a1);
                }
                x = y;
            }
            samples[i] = x;
        }

        for (int k = 0; k < NumSections; ++k)
        {
            juce::dsp::util::snapToZero (v1[k]);
            juce::dsp::util::snapToZero (v2[k]);
            state[k].v1 = v1[k];
            state[k].v2 = v2[k];
        }
    }
};
} // namespace TarvikAudio
