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
        constexpr size_t slots = total > 0 ? (size_t) total : 1;
        Section c[slots];
        float v1[slots], v2[slots];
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

    /** runFused, with the same result bit for bit, faster where the processor has vector registers
        and every section is of the second order (otherwise it is runFused itself).

        Sections do not wait on each other's current sample, only on their own previous one, so
        the cascade runs as a wavefront: vector lane k holds section k, and at step s it works on
        sample s - k, handed over by lane k - 1 at the step before. A step costs one vector
        operation where a sample took one per section; middle runs on the value handed from the
        last section of a to the first of b. The first and last steps of a block, where some lanes
        have no sample, leave those lanes' states as they are.
    */
    template <int NumA, int NumB, typename Middle>
    static void runFusedVector (const Section* a, State* stateA, const Section* b, State* stateB,
                                float* samples, int numSamples, Middle&& middle) noexcept
    {
       #if TARVIK_AMP_SSE2
        bool allSecondOrder = true;
        for (int k = 0; k < NumA; ++k)
            allSecondOrder = allSecondOrder && a[k].secondOrder;
        for (int k = 0; k < NumB; ++k)
            allSecondOrder = allSecondOrder && b[k].secondOrder;

        if constexpr (NumA > 0 && NumB > 0)
        {
            if (allSecondOrder && numSamples > 0)
            {
                Wavefront<NumA, NumB> wave (a, stateA, b, stateB);
                wave.run (samples, numSamples, middle);
                wave.store (stateA, stateB);
                return;
            }
        }
       #endif
        runFused<NumA, NumB> (a, stateA, b, stateB, samples, numSamples, middle);
    }

private:
   #if TARVIK_AMP_SSE2
    template <int NumA, int NumB>
    struct Wavefront
    {
        static constexpr int total = NumA + NumB;
        // The sections of b start in a vector of their own, the lanes after the last section of a
        // left idle: were the middle stage's input and output in one vector, the middle would lie
        // on that vector's chain from step to step and every step would wait for it. Apart, it
        // overlaps the next step and only its own recursions are left to wait on.
        static constexpr int aVectors = (NumA + 3) / 4, numVectors = aVectors + (NumB + 3) / 4;
        static constexpr int bFirstLane = 4 * aVectors;
        // Lane of the last section of a, whose output goes through the middle stage into the first of b.
        static constexpr int handOverVector = (NumA - 1) / 4, handOverLane = (NumA - 1) % 4;
        static constexpr int middleVector = aVectors;
        static constexpr int outputVector = (bFirstLane + NumB - 1) / 4, outputLane = (bFirstLane + NumB - 1) % 4;
        static constexpr size_t vectors = (size_t) numVectors, lanes = vectors * 4;

        static constexpr int laneOfSection (int k) noexcept { return k < NumA ? k : bFirstLane + (k - NumA); }

        __m128 b0[vectors], b1[vectors], b2[vectors], a1[vectors], a2[vectors];
        __m128 v1[vectors], v2[vectors], y[vectors];
        __m128i laneIndex[vectors];

        Wavefront (const Section* a, const State* stateA, const Section* b, const State* stateB) noexcept
        {
            // Idle lanes keep zero coefficients and states and are never read; their section
            // index is one that never has a sample, so the edge steps leave them alone too.
            alignas (16) float c[5][lanes] {}, s[2][lanes] {};
            alignas (16) int sectionIndex[lanes];
            std::fill (std::begin (sectionIndex), std::end (sectionIndex), std::numeric_limits<int>::min() / 2);
            for (int k = 0; k < total; ++k)
            {
                const auto& section = k < NumA ? a[k] : b[k - NumA];
                const auto& state = k < NumA ? stateA[k] : stateB[k - NumA];
                const int lane = laneOfSection (k);
                c[0][lane] = section.b0;
                c[1][lane] = section.b1;
                c[2][lane] = section.b2;
                c[3][lane] = section.a1;
                c[4][lane] = section.a2;
                s[0][lane] = state.v1;
                s[1][lane] = state.v2;
                sectionIndex[lane] = k;
            }
            for (int v = 0; v < numVectors; ++v)
            {
                b0[v] = _mm_load_ps (c[0] + 4 * v);
                b1[v] = _mm_load_ps (c[1] + 4 * v);
                b2[v] = _mm_load_ps (c[2] + 4 * v);
                a1[v] = _mm_load_ps (c[3] + 4 * v);
                a2[v] = _mm_load_ps (c[4] + 4 * v);
                v1[v] = _mm_load_ps (s[0] + 4 * v);
                v2[v] = _mm_load_ps (s[1] + 4 * v);
                y[v] = _mm_setzero_ps();
                laneIndex[v] = _mm_load_si128 (reinterpret_cast<const __m128i*> (sectionIndex + 4 * v));
            }
        }

        template <int lane>
        static float laneOf (__m128 x) noexcept
        {
            return _mm_cvtss_f32 (_mm_shuffle_ps (x, x, _MM_SHUFFLE (lane, lane, lane, lane)));
        }

        // One step: input enters lane 0, every lane takes the previous step's output of the lane
        // before it, except the first lane of b, which takes middle (the last of a's output, its
        // sample index).
        template <bool masked, typename Middle>
        float step (float input, int s, int numSamples, Middle& middle) noexcept
        {
            __m128 x[vectors];
            x[0] = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y[0]), 4)), _mm_set_ss (input));
            for (int v = 1; v < numVectors; ++v)
                x[v] = _mm_move_ss (_mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (y[v]), 4)),
                                    _mm_shuffle_ps (y[v - 1], y[v - 1], _MM_SHUFFLE (3, 3, 3, 3)));

            const int middleIndex = s - NumA;
            if (! masked || (middleIndex >= 0 && middleIndex < numSamples))
            {
                const float m = middle (laneOf<handOverLane> (y[handOverVector]), middleIndex);
                x[middleVector] = _mm_move_ss (x[middleVector], _mm_set_ss (m));
            }

            __m128 valid[vectors];
            if constexpr (masked)
            {
                // Lane k has a sample at step s when 0 <= s - k < numSamples.
                const __m128i upTo = _mm_set1_epi32 (s + 1), after = _mm_set1_epi32 (s - numSamples);
                for (int v = 0; v < numVectors; ++v)
                    valid[v] = _mm_castsi128_ps (_mm_and_si128 (_mm_cmplt_epi32 (laneIndex[v], upTo),
                                                                _mm_cmpgt_epi32 (laneIndex[v], after)));
            }

            for (int v = 0; v < numVectors; ++v)
            {
                // The framework's arithmetic, lane by lane: y = x b0 + v1; v1 = x b1 - y a1 + v2; v2 = x b2 - y a2.
                const __m128 out = _mm_add_ps (_mm_mul_ps (x[v], b0[v]), v1[v]);
                const __m128 n1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (x[v], b1[v]), _mm_mul_ps (out, a1[v])), v2[v]);
                const __m128 n2 = _mm_sub_ps (_mm_mul_ps (x[v], b2[v]), _mm_mul_ps (out, a2[v]));
                if constexpr (masked)
                {
                    v1[v] = _mm_or_ps (_mm_and_ps (valid[v], n1), _mm_andnot_ps (valid[v], v1[v]));
                    v2[v] = _mm_or_ps (_mm_and_ps (valid[v], n2), _mm_andnot_ps (valid[v], v2[v]));
                }
                else
                {
                    v1[v] = n1;
                    v2[v] = n2;
                }
                y[v] = out;
            }

            return laneOf<outputLane> (y[outputVector]);
        }

        template <typename Middle>
        void run (float* samples, int numSamples, Middle& middle) noexcept
        {
            // Sample s enters at step s and leaves at step s + total - 1; writes trail reads.
            const int steps = numSamples + total - 1;
            for (int s = 0; s < steps; ++s)
            {
                const float input = s < numSamples ? samples[s] : 0.0f;
                const bool full = s >= total - 1 && s < numSamples;
                const float out = full ? step<false> (input, s, numSamples, middle) : step<true> (input, s, numSamples, middle);
                if (s >= total - 1)
                    samples[s - (total - 1)] = out;
            }
        }

        void store (State* stateA, State* stateB) const noexcept
        {
            alignas (16) float s[2][lanes];
            for (int v = 0; v < numVectors; ++v)
            {
                _mm_store_ps (s[0] + 4 * v, v1[v]);
                _mm_store_ps (s[1] + 4 * v, v2[v]);
            }
            for (int k = 0; k < total; ++k)
            {
                auto& state = k < NumA ? stateA[k] : stateB[k - NumA];
                state.v1 = s[0][laneOfSection (k)];
                state.v2 = s[1][laneOfSection (k)];
                juce::dsp::util::snapToZero (state.v1);
                juce::dsp::util::snapToZero (state.v2);
            }
        }
    };
   #endif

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
