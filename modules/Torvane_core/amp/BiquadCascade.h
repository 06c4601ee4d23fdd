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

    /** Two cascades with a per-sample stage between them, in one pass: x runs through the NumA
        sections of a, then middle (x, sampleIndex), then the NumB sections of b (either count may
        be 0). Each section and the middle stage do exactly what they would do in passes of their
        own, so the output is bit for bit the same; in one pass the processor overlaps the
        recursions of the cascades and of the middle stage, which one after the other each wait on
        their own previous sample.
    */
    template <int NumA, int NumB, typename Middle>
    static void runFused (const Section* a, State* stateA, const Section* b, State* stateB,
                          float* samples, int numSamples, Middle&& middle) noexcept
    {
        if (numSamples <= 0)
            return;

        // Local copies: stores to samples could otherwise alias coefficients and states, which
        // would then be reloaded and stored again for every sample.
        constexpr int total = NumA + NumB;
        Section c[total > 0 ? total : 1];
        float v1[total > 0 ? total : 1], v2[total > 0 ? total : 1];
        for (int k = 0; k < total; ++k)
        {
            c[k] = k < NumA ? a[k] : b[k - NumA];
            const auto& st = k < NumA ? stateA[k] : stateB[k - NumA];
            v1[k] = st.v1;
            v2[k] = st.v2;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto x = samples[i];
            for (int k = 0; k < NumA; ++k)
                x = tick (c[k], v1[k], v2[k], x);
            x = middle (x, i);
            for (int k = NumA; k < total; ++k)
                x = tick (c[k], v1[k], v2[k], x);
            samples[i] = x;
        }

        for (int k = 0; k < total; ++k)
        {
            juce::dsp::util::snapToZero (v1[k]);
            juce::dsp::util::snapToZero (v2[k]);
            auto& st = k < NumA ? stateA[k] : stateB[k - NumA];
            st.v1 = v1[k];
            st.v2 = v2[k];
        }
    }

private:
    // One sample through one section: the framework's transposed direct form II, operation for operation.
    static float tick (const Section& c, float& v1, float& v2, float x) noexcept
    {
        const auto y = (x * c.b0) + v1;
        if (c.secondOrder)
        {
            v1 = (x * c.b1) - (y * c.a1) + v2;
            v2 = (x * c.b2) - (y * c.a2);
        }
        else
        {
            v1 = (x * c.b1) - (y * c.a1);
        }
        return y;
    }

    template <int NumSections>
    static void run (const Section* section, State* state, float* samples, int numSamples) noexcept
    {
        runFused<NumSections, 0> (section, state, nullptr, nullptr, samples, numSamples, [] (float x, int) { return x; });
    }
};
} // namespace TarvikAudio
