#pragma once

namespace TarvikAudio
{

//==============================================================================
/** Multi-channel history buffer addressed by absolute sample positions.
    `writeIndex + start` is always the absolute position of the next sample to be written;
    compaction keeps the last `history` samples so interpolation can look back across blocks.
*/
struct ResampleBuffer
{
    std::vector<std::vector<float>> channels;
    juce::int64 writeIndex = 0;
    juce::int64 start = 0;
    int history = 0;

    void prepare (int capacity, int newHistory, int numChannels)
    {
        history = newHistory;
        writeIndex = history;
        start = -(juce::int64) history;
        channels.assign ((size_t) juce::jmax (0, numChannels),
                         std::vector<float> ((size_t) juce::jmax (0, capacity + history), 0.0f));
    }

    juce::int64 getSize() const noexcept { return channels.empty() ? 0 : (juce::int64) channels.front().size(); }

    /** Moves the last `history` valid samples to the front; absolute positions do not change. */
    void compact() noexcept
    {
        if (writeIndex < history)
            return;

        for (auto& ch : channels)
            std::copy (ch.begin() + (std::ptrdiff_t) (writeIndex - history), ch.begin() + (std::ptrdiff_t) writeIndex, ch.begin());

        start += writeIndex - history;
        writeIndex = history;
    }

    void push_back (const float* const* source, int count, int n) noexcept
    {
        if (source == nullptr || count <= 0 || n <= 0 || channels.empty())
            return;

        if (getSize() - writeIndex < n)
            compact();

        // A block larger than the buffer was prepared for is cut to what fits.
        n = (int) juce::jmin ((juce::int64) n, getSize() - writeIndex);
        if (n <= 0)
            return;

        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            auto* dest = channels[ch].data() + writeIndex;

            if ((int) ch < count && source[ch] != nullptr)
                std::copy (source[ch], source[ch] + n, dest);
            else
                std::fill (dest, dest + n, 0.0f);
        }

        writeIndex += n;
    }
};

//==============================================================================
/** Windowed-sinc interpolation table: NumPhases + 1 rows of NumTaps taps, row-major.
    Tap k of a row weights the sample at offset k - (NumTaps / 2 - 1) from the read position's integer part.
*/
template <int NumTaps, int NumPhases>
std::vector<float> calcSincInterpolatorCoefs()
{
    static_assert (NumTaps % 2 == 0 && NumTaps > 0 && NumPhases > 0);

    constexpr double piFloat = (double) juce::MathConstants<float>::pi;
    constexpr double sincScale = 1.0 / NumPhases;
    constexpr double windowScale = 1.0 / (NumPhases * NumTaps / 2);
    constexpr int centre = NumPhases * (NumTaps / 2 - 1);

    const auto flushSubnormal = [] (float v) { return std::fpclassify (v) == FP_SUBNORMAL ? 0.0f : v; };

    std::vector<float> table ((size_t) ((NumPhases + 1) * NumTaps));

    for (int r = 0; r <= NumPhases; ++r)
    {
        auto* row = table.data() + r * NumTaps;
        double sum = 0.0;

        for (int k = 0; k < NumTaps; ++k)
        {
            const double x = r + centre - NumPhases * k;
            double w = 1.0;

            if (x != 0.0)
            {
                const double a = x * sincScale * piFloat;
                const double b = x * windowScale * juce::MathConstants<double>::halfPi;
                const double c = std::cos (b);
                w = std::sin (a) / a * c * c;
            }

            row[k] = flushSubnormal ((float) w);
            sum += row[k];
        }

        const auto norm = (float) sum;
        for (int k = 0; k < NumTaps; ++k)
            row[k] = flushSubnormal (row[k] / norm);
    }

    return table;
}

//==============================================================================
/** Butterworth low-pass cascade in front of every decimation, one cascade per channel, run by
    BiquadCascade (bit for bit the framework's filters, faster).
*/
template <bool DoublePrecision>
class AntiAliasingFilter
{
    static_assert (! DoublePrecision, "the cascade exists in single precision only");

public:
    void prepare (float cutoffHz, double sampleRate, int order, int numChannels)
    {
        coefficients = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (cutoffHz, sampleRate, order);

        sections.clear();
        for (auto* c : coefficients)
            sections.push_back (BiquadCascade::Section::from (*c));

        states.assign ((size_t) juce::jmax (0, numChannels), std::vector<BiquadCascade::State> (sections.size()));
    }

    /** Runs one channel through its cascade. */
    void process (int channel, float* samples, int numSamples) noexcept
    {
        if (channel < 0 || channel >= (int) states.size() || numSamples <= 0)
            return;

        BiquadCascade::process (sections.data(), states[(size_t) channel].data(), (int) sections.size(), samples, numSamples);
    }

    const juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>>& getCoefficients() const noexcept { return coefficients; }

    /** The sections and one channel's states, for a caller that runs the cascade fused with its own
        per-sample work (BiquadCascade::runFused); null states for a channel out of range. */
    int getNumSections() const noexcept { return (int) sections.size(); }
    const BiquadCascade::Section* getSections() const noexcept { return sections.data(); }
    BiquadCascade::State* getStates (int channel) noexcept
    {
        return channel >= 0 && channel < (int) states.size() ? states[(size_t) channel].data() : nullptr;
    }

private:
    juce::ReferenceCountedArray<juce::dsp::IIR::Coefficients<float>> coefficients;
    std::vector<BiquadCascade::Section> sections;
    std::vector<std::vector<BiquadCascade::State>> states; // [channel][section]
};

//==============================================================================
/** Streaming conversion between the host rate and a fixed model rate, and back.

    Every model sample is interpolated at an exact position computed from absolute sample
    counters, so no position error builds up however long the stream runs. Equal rates pass
    through untouched.

    Thread: prepareToPlay on the preparing thread, the conversions on the audio thread only.
*/
template <int NumTaps, int NumPhases, int FilterOrder, bool DoublePrecisionFilter>
class AudioResampler
{
public:
    static constexpr int inputHistory = NumTaps;
    // Samples needed after the read position's integer part: offsets up to +NumTaps/2.
    static constexpr int lookAhead = NumTaps / 2;

    /** Returns the largest block the model side will ever see. */
    int prepareToPlay (int maximumBlockSize, double newHostRate, double newModelRate, int numChannels)
    {
        blockSize = juce::jmax (0, maximumBlockSize);
        hostRate = (int) newHostRate;
        modelRate = (int) newModelRate;
        numPreparedChannels = juce::jmax (0, numChannels);

        modelChannelPointers.assign ((size_t) numPreparedChannels, nullptr);

        if (interpolationTable.empty())
            interpolationTable = calcSincInterpolatorCoefs<NumTaps, NumPhases>();

        inputBuffer.prepare (blockSize, inputHistory, numPreparedChannels);

        // 64-bit so that large blocks cannot overflow; the result is clamped back into int range.
        const auto hostRate64 = (juce::int64) juce::jmax (1, hostRate);
        const auto modelBlock64 = ((juce::int64) blockSize * (juce::int64) modelRate + hostRate64 - 1) / hostRate64;
        maximumModelBlock = (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max() / 2, modelBlock64);

        const float cutoff = (float) juce::jmin (hostRate, 44100) * 0.49f;
        if (modelRate > 0)
            antiAliasingFilter.prepare (cutoff, (double) modelRate, FilterOrder, numPreparedChannels);

        const int modelHistory = (int) ((double) modelRate / (double) hostRate64 * NumTaps * 0.5) + 10;
        modelBuffer.prepare (maximumModelBlock, modelHistory, numPreparedChannels);

        modelSampleCount = 0;
        blockStart = 0;

        return maximumModelBlock;
    }

    juce::dsp::AudioBlock<float> processSamplesUp (juce::dsp::AudioBlock<float>& hostBlock) noexcept
    {
        if (hostRate == modelRate)
            return hostBlock;

        const int numChannels = juce::jmin ((int) hostBlock.getNumChannels(), numPreparedChannels);
        const int numSamples = (int) hostBlock.getNumSamples();

        if (hostRate > modelRate)
            for (int ch = 0; ch < numChannels; ++ch)
                antiAliasingFilter.process (ch, hostBlock.getChannelPointer ((size_t) ch), numSamples);

        blockStart = inputBuffer.writeIndex + inputBuffer.start;

        std::array<const float*, maxChannels> source {};
        for (int ch = 0; ch < juce::jmin (numChannels, maxChannels); ++ch)
            source[(size_t) ch] = hostBlock.getChannelPointer ((size_t) ch);

        inputBuffer.push_back (source.data(), juce::jmin (numChannels, maxChannels), numSamples);

        upsampleInputAndReturnResampledPtr (inputBuffer, modelBuffer, numChannels);

        return juce::dsp::AudioBlock<float> (modelChannelPointers.data(), (size_t) numChannels, 0, (size_t) modelSampleCount);
    }

    /** True when the conversion down runs the anti-aliasing filter over the model-rate samples,
        which a caller may then do itself (see processSamplesDown). */
    bool filtersModelSamplesBeforeDown() const noexcept { return hostRate < modelRate; }
    AntiAliasingFilter<DoublePrecisionFilter>& getAntiAliasingFilter() noexcept { return antiAliasingFilter; }

    /** modelSamplesFiltered: the caller has already run every channel's model-rate samples of this
        block through the anti-aliasing filter (fused into its own last pass over them). */
    void processSamplesDown (juce::dsp::AudioBlock<float>& hostBlock, bool modelSamplesFiltered = false) noexcept
    {
        if (hostRate == modelRate)
            return;

        const int numChannels = juce::jmin ((int) hostBlock.getNumChannels(), numPreparedChannels);

        if (hostRate < modelRate && ! modelSamplesFiltered)
            for (int ch = 0; ch < numChannels; ++ch)
                antiAliasingFilter.process (ch, modelChannelPointers[(size_t) ch], modelSampleCount);

        downsample (modelBuffer, hostBlock);

        // Drop whole seconds from both counters: positions stay the same, magnitudes stay small
        // enough for the single-precision read positions.
        if (modelRate > 0)
        {
            const auto k = modelBuffer.start / modelRate;
            modelBuffer.start -= k * modelRate;
            inputBuffer.start -= k * hostRate;
        }
    }

    int getMaximumModelBlock() const noexcept { return maximumModelBlock; }
    int getModelSampleCount() const noexcept { return modelSampleCount; }
    int getHostRate() const noexcept { return hostRate; }
    int getModelRate() const noexcept { return modelRate; }
    const ResampleBuffer& getInputBuffer() const noexcept { return inputBuffer; }
    const ResampleBuffer& getModelBuffer() const noexcept { return modelBuffer; }
    const std::vector<float>& getInterpolationTable() const noexcept { return interpolationTable; }
    const AntiAliasingFilter<DoublePrecisionFilter>& getAntiAliasingFilter() const noexcept { return antiAliasingFilter; }

    /** Host samples by which a round trip delays the signal (0 when the rates are equal). */
    double getLatencyInHostSamples() const noexcept
    {
        if (hostRate == modelRate || modelRate <= 0)
            return 0.0;
        return (double) (modelBuffer.history - lookAhead) * (double) hostRate / (double) modelRate;
    }

private:
    static constexpr int maxChannels = 16;

    // Where a read position falls: the sample at its integer part, the table row below its
    // fraction and the fraction between that row and the next.
    struct Read
    {
        int index;
        int row;
        float t;
    };

    static Read locate (double position) noexcept
    {
        const auto p = (float) position;
        const auto i = (int) p;
        const float f = (p - (float) i) * (float) NumPhases;
        const auto r = (int) f;
        return { i, r, f - (float) r };
    }

    // The eight-tap interpolator sums each row in four pairs of taps (k, k + 4), then the pairs in
    // order: the same order whether one read is computed alone or four side by side in vector lanes,
    // so a result never depends on where a block boundary falls.
    static constexpr bool pairedSums = NumTaps == 8;

    float interpolate (const float* x, double position) const noexcept
    {
        return interpolateAt (x, locate (position));
    }

    float interpolateAt (const float* x, Read read) const noexcept
    {
        const float* rowA = interpolationTable.data() + read.row * NumTaps;
        const float* rowB = rowA + NumTaps;
        const float* s = x + read.index - (NumTaps / 2 - 1);

        float a = 0.0f, b = 0.0f;
        if constexpr (pairedSums)
        {
            float qa[4], qb[4];
            for (int k = 0; k < 4; ++k)
            {
                qa[k] = rowA[k] * s[k] + rowA[k + 4] * s[k + 4];
                qb[k] = rowB[k] * s[k] + rowB[k + 4] * s[k + 4];
            }
            a = ((qa[0] + qa[1]) + qa[2]) + qa[3];
            b = ((qb[0] + qb[1]) + qb[2]) + qb[3];
        }
        else
        {
            for (int k = 0; k < NumTaps; ++k)
            {
                a += rowA[k] * s[k];
                b += rowB[k] * s[k];
            }
        }

        return a + (b - a) * read.t;
    }

   #if TARVIK_AMP_SSE2
    // Four reads at once, lane j for reads[j]: the scalar arithmetic above lane by lane (the
    // per-read pair sums are transposed so that every lane adds its own four pairs in order).
    void interpolateFour (const float* x, const Read* reads, float* out) const noexcept
    {
        __m128 pa[4], pb[4];
        for (int j = 0; j < 4; ++j)
        {
            const float* rowA = interpolationTable.data() + reads[j].row * NumTaps;
            const float* s = x + reads[j].index - (NumTaps / 2 - 1);
            const __m128 s0 = _mm_loadu_ps (s), s1 = _mm_loadu_ps (s + 4);
            pa[j] = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (rowA), s0), _mm_mul_ps (_mm_loadu_ps (rowA + 4), s1));
            pb[j] = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (rowA + 8), s0), _mm_mul_ps (_mm_loadu_ps (rowA + 12), s1));
        }

        _MM_TRANSPOSE4_PS (pa[0], pa[1], pa[2], pa[3]);
        _MM_TRANSPOSE4_PS (pb[0], pb[1], pb[2], pb[3]);
        const __m128 a = _mm_add_ps (_mm_add_ps (_mm_add_ps (pa[0], pa[1]), pa[2]), pa[3]);
        const __m128 b = _mm_add_ps (_mm_add_ps (_mm_add_ps (pb[0], pb[1]), pb[2]), pb[3]);
        const __m128 t = _mm_setr_ps (reads[0].t, reads[1].t, reads[2].t, reads[3].t);
        _mm_storeu_ps (out, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), t)));
    }
   #endif

    // Reads at position, position + step, ... (the same double sums as one read at a time) for as
    // long as wanted (position) holds, at most maxCount; returns how many were made. The walk
    // along the positions and the reads share one loop, so that the walk's chain of additions
    // overlaps the arithmetic instead of running on its own first.
    template <typename Wanted>
    int interpolateWhile (const float* x, double position, double step, int maxCount, Wanted&& wanted, float* out) const noexcept
    {
        int j = 0;
       #if TARVIK_AMP_SSE2
        if constexpr (pairedSums)
        {
            while (j + 4 <= maxCount)
            {
                Read reads[4];
                double next = position;
                bool all = true;
                for (auto& read : reads)
                {
                    if (! wanted (next))
                    {
                        all = false;
                        break;
                    }
                    read = locate (next);
                    next += step;
                }
                if (! all)
                    break;

                interpolateFour (x, reads, out + j);
                position = next;
                j += 4;
            }
        }
       #endif
        for (; j < maxCount && wanted (position); ++j)
        {
            out[j] = interpolate (x, position);
            position += step;
        }
        return j;
    }

    void interpolateRun (const float* x, double position, double step, int count, float* out) const noexcept
    {
        interpolateWhile (x, position, step, count, [] (double) { return true; }, out);
    }

    std::vector<float*>& upsampleInputAndReturnResampledPtr (ResampleBuffer& input, ResampleBuffer& model, int numChannels) noexcept
    {
        if (model.writeIndex > model.history)
            model.compact();

        for (size_t ch = 0; ch < modelChannelPointers.size(); ++ch)
            modelChannelPointers[ch] = model.channels[ch].data() + model.writeIndex;

        const double c = (double) hostRate / (double) modelRate;
        double p = (double) (model.writeIndex + model.start) * c - (double) input.start;

        // Never write past the prepared model block, whatever the rounding of the positions.
        const auto room = (int) (model.getSize() - model.writeIndex);
        const auto limit = input.writeIndex - lookAhead;
        int count = 0;

        if (numChannels > 0)
        {
            const auto wanted = [limit] (double position) { return (juce::int64) (float) position < limit; };
            count = interpolateWhile (input.channels[0].data(), p, c, room, wanted, modelChannelPointers[0]);
        }

        for (int ch = 1; ch < numChannels; ++ch)
            interpolateRun (input.channels[(size_t) ch].data(), p, c, count, modelChannelPointers[(size_t) ch]);

        modelSampleCount = count;
        model.writeIndex += count;
        return modelChannelPointers;
    }

    void downsample (ResampleBuffer& model, juce::dsp::AudioBlock<float>& hostBlock) noexcept
    {
        const double e = (double) modelRate / (double) hostRate;
        const int numChannels = juce::jmin ((int) hostBlock.getNumChannels(), numPreparedChannels);
        const auto numSamples = (int) hostBlock.getNumSamples();
        const int delay = model.history - lookAhead;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = hostBlock.getChannelPointer ((size_t) ch);
            const float* x = model.channels[(size_t) ch].data();
            double q = (double) blockStart * e - (double) model.start - delay;

            // Reads stay inside the valid model samples even for a block longer than prepared: the
            // positions rise, so the valid reads are one run, with silence before and after it.
            const auto valid = [&model] (double position)
            {
                const auto i = (juce::int64) (float) position;
                return i >= NumTaps / 2 - 1 && i + lookAhead < model.writeIndex;
            };

            int j = 0;
            for (; j < numSamples && ! valid (q); ++j, q += e)
                out[j] = 0.0f;

            j += interpolateWhile (x, q, e, numSamples - j, valid, out + j);

            for (; j < numSamples; ++j)
                out[j] = 0.0f;
        }
    }

    ResampleBuffer inputBuffer;
    ResampleBuffer modelBuffer;
    int blockSize = 0;
    int hostRate = 0;
    int modelRate = 0;
    int maximumModelBlock = 0;
    std::vector<float> interpolationTable;
    AntiAliasingFilter<DoublePrecisionFilter> antiAliasingFilter;
    std::vector<float*> modelChannelPointers;
    int modelSampleCount = 0;
    juce::int64 blockStart = 0;
    int numPreparedChannels = 0;
};

} // namespace TarvikAudio
