#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(TA_NEURAL_PLAIN_LOOPS)
 #define TA_CONVOLUTION_AVX2 1
 #include <immintrin.h>
#else
 #define TA_CONVOLUTION_AVX2 0
#endif

namespace ta
{
namespace detail
{
    namespace PartitionedConvolution
    {
        constexpr int vectorWidth = 8;

        // acc += sum over k = 1 .. numPartitions-1 of input spectrum (newest - k) times response
        // partition k, for numBins bins (a multiple of vectorWidth) of split spectra binStride apart
        // (real parts at 0, imaginary parts at binStride).
        using SumFunction = void (*) (float* acc, const float* inputs, const float* responses, int newest,
                                      int numPartitions, int binStride) noexcept;

        void sumPlain (float* acc, const float* inputs, const float* responses, int newest, int numPartitions,
                       int binStride) noexcept
        {
            const auto spectrum = (size_t) (2 * binStride);
            for (int b = 0; b < binStride; ++b)
            {
                float re = 0.0f, im = 0.0f;
                int slot = newest;
                for (int k = 1; k < numPartitions; ++k)
                {
                    slot = slot == 0 ? numPartitions - 1 : slot - 1;
                    const auto* x = inputs + (size_t) slot * spectrum;
                    const auto* h = responses + (size_t) k * spectrum;
                    re += x[b] * h[b] - x[b + binStride] * h[b + binStride];
                    im += x[b] * h[b + binStride] + x[b + binStride] * h[b];
                }
                acc[b] = re;
                acc[b + binStride] = im;
            }
        }

       #if TA_CONVOLUTION_AVX2
        // Eight bins at a time, the partitions summed in registers: the response's older part is
        // most of the convolution's arithmetic.
        __attribute__ ((target ("avx2,fma"))) void sumAvx2 (float* acc, const float* inputs, const float* responses,
                                                             int newest, int numPartitions, int binStride) noexcept
        {
            const auto spectrum = (size_t) (2 * binStride);
            for (int b = 0; b < binStride; b += vectorWidth)
            {
                auto re = _mm256_setzero_ps();
                auto im = _mm256_setzero_ps();
                int slot = newest;
                for (int k = 1; k < numPartitions; ++k)
                {
                    slot = slot == 0 ? numPartitions - 1 : slot - 1;
                    const auto* x = inputs + (size_t) slot * spectrum + b;
                    const auto* h = responses + (size_t) k * spectrum + b;
                    const auto xr = _mm256_loadu_ps (x);
                    const auto xi = _mm256_loadu_ps (x + binStride);
                    const auto hr = _mm256_loadu_ps (h);
                    const auto hi = _mm256_loadu_ps (h + binStride);
                    re = _mm256_fmadd_ps (xr, hr, re);
                    re = _mm256_fnmadd_ps (xi, hi, re);
                    im = _mm256_fmadd_ps (xr, hi, im);
                    im = _mm256_fmadd_ps (xi, hr, im);
                }
                _mm256_storeu_ps (acc + b, re);
                _mm256_storeu_ps (acc + b + binStride, im);
            }
        }
       #endif

        SumFunction chooseSum() noexcept
        {
           #if TA_CONVOLUTION_AVX2
            // Follows the neural engine's instruction-set setting, so capping it selects the plain sum.
            if (ta_neural::activeInstructionSet() >= ta_neural::InstructionSet::avx2)
                return sumAvx2;
           #endif
            return sumPlain;
        }

        int orderOf (int fftSize) noexcept
        {
            int order = 0;
            while ((1 << order) < fftSize)
                ++order;
            return order;
        }

        // Splits the transform's interleaved bins 0 .. numBins-1 into split form.
        void split (const float* interleaved, float* splitSpectrum, int numBins, int binStride) noexcept
        {
            for (int b = 0; b < numBins; ++b)
            {
                splitSpectrum[b] = interleaved[2 * b];
                splitSpectrum[b + binStride] = interleaved[2 * b + 1];
            }
        }
    } // namespace PartitionedConvolution

   #if JUCE_DSP_USE_STATIC_FFTW
    // Real transforms straight on FFTW, out of place on arrays of their own. The framework's FFT runs
    // FFTW in place and unaligned, for which FFTW allocates a scratch buffer on every transform:
    // twice per audio block, and slower too.
    class RealTransform
    {
    public:
        explicit RealTransform (int sizeToUse)
            : size (sizeToUse),
              time (fftwf_alloc_real ((size_t) size)),
              bins (fftwf_alloc_complex ((size_t) (size / 2 + 1)))
        {
            plannerIsThreadSafe();
            forwardPlan = fftwf_plan_dft_r2c_1d (size, time, bins, FFTW_ESTIMATE);
            inversePlan = fftwf_plan_dft_c2r_1d (size, bins, time, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
            std::fill (time, time + size, 0.0f);
        }

        ~RealTransform()
        {
            fftwf_destroy_plan (forwardPlan);
            fftwf_destroy_plan (inversePlan);
            fftwf_free (bins);
            fftwf_free (time);
        }

        float* timeData() noexcept { return time; }
        float* binData() noexcept { return reinterpret_cast<float*> (bins); }

        // timeData() to binData(): bins 0 .. size / 2, interleaved real and imaginary parts.
        void forward() noexcept { fftwf_execute (forwardPlan); }

        // binData() (overwritten) to timeData(), scaled by 1 / size.
        void inverse() noexcept
        {
            fftwf_execute (inversePlan);
            juce::FloatVectorOperations::multiply (time, 1.0f / (float) size, size);
        }

    private:
        // FFTW's planner is not thread-safe: with this, FFTW holds one lock around every plan
        // creation and destruction in the process, whoever makes them.
        static void plannerIsThreadSafe()
        {
            static const bool done = [] { fftwf_make_planner_thread_safe(); return true; }();
            juce::ignoreUnused (done);
        }

        const int size;
        float* const time;
        fftwf_complex* const bins;
        fftwf_plan forwardPlan = nullptr, inversePlan = nullptr;

        JUCE_DECLARE_NON_COPYABLE (RealTransform)
    };
   #else
    // Without FFTW: the framework's FFT, in place on one buffer.
    class RealTransform
    {
    public:
        explicit RealTransform (int sizeToUse)
            : fft (PartitionedConvolution::orderOf (sizeToUse)), buffer ((size_t) (2 * sizeToUse), 0.0f)
        {
        }

        float* timeData() noexcept { return buffer.data(); }
        float* binData() noexcept { return buffer.data(); }
        void forward() noexcept { fft.performRealOnlyForwardTransform (buffer.data(), true); }
        void inverse() noexcept { fft.performRealOnlyInverseTransform (buffer.data()); }

    private:
        juce::dsp::FFT fft;
        std::vector<float> buffer;
    };
   #endif

    PartitionedConvolver::PartitionedConvolver (const float* response, int length, int maximumBlockSize)
        : responseLength (juce::jmax (1, length)),
          blockSize (partitionSizeFor (maximumBlockSize)),
          fftSize (2 * blockSize),
          numBins (blockSize + 1),
          binStride ((numBins + PartitionedConvolution::vectorWidth - 1) / PartitionedConvolution::vectorWidth
                     * PartitionedConvolution::vectorWidth),
          numPartitions ((responseLength + blockSize - 1) / blockSize),
          transform (std::make_unique<RealTransform> (fftSize)),
          sumOlder (PartitionedConvolution::chooseSum())
    {
        const auto spectrum = (size_t) (2 * binStride);
        responseSpectra.assign (spectrum * (size_t) numPartitions, 0.0f);
        inputSpectra.assign (spectrum * (size_t) numPartitions, 0.0f);
        olderSum.assign (spectrum, 0.0f);
        pendingInput.assign ((size_t) blockSize, 0.0f);
        overlap.assign ((size_t) blockSize, 0.0f);

        auto* time = transform->timeData();
        for (int k = 0; k < numPartitions; ++k)
        {
            std::fill (time, time + fftSize, 0.0f);
            if (response != nullptr && length > 0)
            {
                const auto start = k * blockSize;
                std::copy (response + start, response + juce::jmin (length, start + blockSize), time);
            }
            else if (k == 0)
            {
                time[0] = 1.0f;
            }
            transform->forward();
            PartitionedConvolution::split (transform->binData(), responseSpectra.data() + (size_t) k * spectrum, numBins, binStride);
        }

        reset();
    }

    PartitionedConvolver::~PartitionedConvolver() = default;

    void PartitionedConvolver::reset() noexcept
    {
        std::fill (inputSpectra.begin(), inputSpectra.end(), 0.0f);
        std::fill (olderSum.begin(), olderSum.end(), 0.0f);
        std::fill (pendingInput.begin(), pendingInput.end(), 0.0f);
        std::fill (overlap.begin(), overlap.end(), 0.0f);
        position = 0;
        newest = 0;
    }

    void PartitionedConvolver::sumOlderPartitions() noexcept
    {
        if (numPartitions > 1)
            sumOlder (olderSum.data(), inputSpectra.data(), responseSpectra.data(), newest,
                                              numPartitions, binStride);
    }

    void PartitionedConvolver::process (const float* input, float* output, int n) noexcept
    {
        const auto spectrum = (size_t) (2 * binStride);
        int done = 0;

        while (done < n)
        {
            // The older partitions' sum holds for the whole block: it is made when the block begins.
            if (position == 0)
                sumOlderPartitions();

            const auto count = juce::jmin (n - done, blockSize - position);
            std::copy (input + done, input + done + count, pendingInput.begin() + position);

            // The block so far, zero-padded: later samples of this block cannot reach earlier outputs.
            auto* time = transform->timeData();
            std::copy (pendingInput.begin(), pendingInput.end(), time);
            std::fill (time + blockSize, time + fftSize, 0.0f);
            transform->forward();

            auto* bins = transform->binData();
            const auto blockEnds = position + count == blockSize;
            if (blockEnds)
                PartitionedConvolution::split (bins, inputSpectra.data() + (size_t) newest * spectrum, numBins, binStride);

            // This block's spectrum times the first partition, plus the older partitions' sum.
            const auto* hr = responseSpectra.data();
            const auto* hi = hr + binStride;
            const auto* sr = olderSum.data();
            const auto* si = sr + binStride;
            for (int b = 0; b < numBins; ++b)
            {
                const auto xr = bins[2 * b];
                const auto xi = bins[2 * b + 1];
                bins[2 * b] = sr[b] + (xr * hr[b] - xi * hi[b]);
                bins[2 * b + 1] = si[b] + (xr * hi[b] + xi * hr[b]);
            }
            transform->inverse();

            for (int i = 0; i < count; ++i)
                output[done + i] = time[position + i] + overlap[(size_t) (position + i)];

            position += count;
            done += count;

            if (blockEnds)
            {
                // The second half of the full block's result spills into the next block.
                std::copy (time + blockSize, time + fftSize, overlap.begin());
                std::fill (pendingInput.begin(), pendingInput.end(), 0.0f);
                newest = newest + 1 == numPartitions ? 0 : newest + 1;
                position = 0;
            }
        }
    }
} // namespace detail

// One thread for all engines in the process prepares the requested responses, as the framework's
// convolution did on its own loader thread: building one takes milliseconds, far too long for an
// audio block. It is waited for without a time limit: on a busy machine the framework would kill
// a thread that misses a limit, and the killed thread would go on to run on the freed object.
struct ConvolutionEngine::Builder
{
    Builder() { thread.startThread(); }
    ~Builder() { thread.stopThread (-1); }

    juce::TimeSliceThread thread { "Cabinet response builder" };
};

ConvolutionEngine::ConvolutionEngine()
    : builder (std::make_unique<juce::SharedResourcePointer<Builder>>())
{
    for (auto& slot : retiredImpulseResponses)
        slot.store (nullptr);
    (*builder)->thread.addTimeSliceClient (this);
}

ConvolutionEngine::~ConvolutionEngine()
{
    // Waits for a build in progress.
    (*builder)->thread.removeTimeSliceClient (this);

    for (auto* slot : { &pendingImpulseResponse, &unbuiltImpulseResponse, &builtImpulseResponse })
        delete slot->exchange (nullptr);
    collectRetired();
}

juce::AudioBuffer<float> ConvolutionEngine::effectiveResponse (const juce::AudioBuffer<float>& ir, double irSampleRate,
                                                               double processSampleRate, Trim trim, Normalise normalise)
{
    // First channel only; an empty response is a unit impulse.
    juce::AudioBuffer<float> mono;
    if (ir.getNumChannels() > 0 && ir.getNumSamples() > 0)
    {
        mono.setSize (1, ir.getNumSamples());
        mono.copyFrom (0, 0, ir, 0, 0, ir.getNumSamples());
    }
    else
    {
        mono.setSize (1, 1);
        mono.setSample (0, 0, 1.0f);
    }

    if (trim == Trim::yes)
    {
        const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
        const auto* x = mono.getReadPointer (0);
        const auto numSamples = mono.getNumSamples();
        int first = 0, end = numSamples;
        while (first < numSamples && std::abs (x[first]) < threshold)
            ++first;

        if (first == numSamples)
        {
            mono.setSize (1, 1);
            mono.clear();
        }
        else
        {
            while (end > first && std::abs (x[end - 1]) < threshold)
                --end;
            juce::AudioBuffer<float> trimmed (1, end - first);
            trimmed.copyFrom (0, 0, mono, 0, first, end - first);
            mono = std::move (trimmed);
        }
    }

    // Normalisation makes the level irrelevant, so a response that peaks above 1 is brought down
    // exactly first: resampling and the sum of squares then cannot overflow, however loud a file
    // stored it.
    const auto headroom = normalise == Normalise::yes ? ImpulseResponseNormaliser::scalePeakToUnity (mono) : 1.0;

    if (irSampleRate != processSampleRate)
    {
        const auto ratio = irSampleRate / processSampleRate;
        juce::MemoryAudioSource source (mono, false);
        juce::ResamplingAudioSource resampler (&source, false, 1);
        const auto finalSize = juce::roundToInt (juce::jmax (1.0, mono.getNumSamples() / ratio));
        resampler.setResamplingRatio (ratio);
        resampler.prepareToPlay (finalSize, irSampleRate);
        juce::AudioBuffer<float> resampled (1, finalSize);
        resampler.getNextAudioBlock ({ &resampled, 0, finalSize });
        mono = std::move (resampled);
    }

    if (normalise == Normalise::yes)
    {
        const auto energy = ImpulseResponseNormaliser::sumOfSquares (mono.getReadPointer (0), mono.getNumSamples());

        // Only a response that came in below the silence threshold keeps its level.
        const bool silent = energy / (headroom * headroom) < 1.0e-8;
        const auto gain = silent ? 1.0 / headroom : 0.125 / std::sqrt (energy);
        ImpulseResponseNormaliser::applyGainInDouble (mono, gain);
    }
    else
    {
        mono.applyGain ((float) (irSampleRate / processSampleRate));
    }

    return mono;
}

void ConvolutionEngine::build (StoredImpulseResponse& stored) const
{
    stored.convolver.reset();
    if (stored.sampleRate == 0.0 || preparedSampleRate <= 0.0 || maximumBlockSize <= 0)
        return;

    const auto response = effectiveResponse (stored.samples, stored.sampleRate, preparedSampleRate, stored.trim, stored.normalise);
    stored.convolver = std::make_unique<detail::PartitionedConvolver> (response.getReadPointer (0), response.getNumSamples(),
                                                                        maximumBlockSize);
}

int ConvolutionEngine::useTimeSlice()
{
    if (unbuiltImpulseResponse.load (std::memory_order_acquire) != nullptr)
    {
        // Under the lock a preparation cannot change the rate or block size halfway, and the request is
        // taken under it too: a preparation or load that replaced it meanwhile has already dropped it,
        // so an older response can never be built after a newer one and replace it.
        const std::lock_guard<std::mutex> lock (setupLock);
        std::unique_ptr<StoredImpulseResponse> next (unbuiltImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
        if (next != nullptr)
        {
            try
            {
                build (*next);
                delete builtImpulseResponse.exchange (next.release(), std::memory_order_acq_rel);
            }
            catch (const std::exception& e)
            {
                juce::Logger::writeToLog ("Error: the cabinet response could not be prepared (" + juce::String (e.what())
                                          + "); the current one keeps playing.");
            }
        }
    }

    collectRetired();
    return 10;
}

void ConvolutionEngine::prepare (double sampleRate, int maximumBlockSizeToUse)
{
    const std::lock_guard<std::mutex> lock (setupLock);

    maximumBlockSize = juce::jmax (1, maximumBlockSizeToUse);
    preparedSampleRate = sampleRate;

    fade.reset (sampleRate, fadeSeconds);
    fade.setCurrentAndTargetValue (1.0f);
    fading = false;
    previous.reset();
    fadeGains.assign ((size_t) maximumBlockSize, 0.0f);
    fadeInput.assign ((size_t) maximumBlockSize, 0.0f);
    fadeOutput.assign ((size_t) maximumBlockSize, 0.0f);

    // The newest response on its way replaces the current one (a waiting request is handed over
    // now); whichever it is, it is built again for this rate and block size.
    std::unique_ptr<StoredImpulseResponse> built (builtImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
    std::unique_ptr<StoredImpulseResponse> unbuilt (unbuiltImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
    if (unbuilt != nullptr)
        built = std::move (unbuilt);
    if (built != nullptr)
        current = std::move (built);

    const auto loadsBefore = numLoads.load();
    {
        std::unique_ptr<StoredImpulseResponse> next (pendingImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
        if (next != nullptr)
        {
            latestWasAbsent = next->sampleRate == 0.0;
            if (! latestWasAbsent)
            {
                current = std::move (next);
                ++numLoads;
            }
        }
    }

    if (current != nullptr)
    {
        build (*current);
        if (numLoads.load() == loadsBefore && ! latestWasAbsent)
            ++numLoads;
    }
}

void ConvolutionEngine::setImpulseResponse (const choc::audio::AudioFileData& ir, bool loadNow, Trim trimToUse,
                                            Normalise normaliseToUse)
{
    auto next = std::make_unique<StoredImpulseResponse>();
    next->samples = toAudioBuffer (ir);
    next->sampleRate = ir.sampleRate;
    next->trim = trimToUse;
    next->normalise = normaliseToUse;

    // A request that was never taken is simply replaced.
    delete pendingImpulseResponse.exchange (next.release(), std::memory_order_acq_rel);

    if (loadNow)
        loadImpulseResponse();
}

void ConvolutionEngine::loadImpulseResponse()
{
    const std::lock_guard<std::mutex> lock (setupLock);

    std::unique_ptr<StoredImpulseResponse> next (pendingImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
    if (next == nullptr)
        return;

    latestWasAbsent = next->sampleRate == 0.0;
    if (latestWasAbsent)
        return;

    // Newer than anything on its way through the builder.
    delete unbuiltImpulseResponse.exchange (nullptr, std::memory_order_acq_rel);
    delete builtImpulseResponse.exchange (nullptr, std::memory_order_acq_rel);

    build (*next);

    // Loaded outside the audio thread: no fade, the old response is simply replaced.
    fading = false;
    fade.setCurrentAndTargetValue (1.0f);
    previous.reset();
    current = std::move (next);
    ++numLoads;
}

bool ConvolutionEngine::retire (std::unique_ptr<StoredImpulseResponse>& stored) noexcept
{
    // The builder empties the slots; a response that finds them all full stays with its owner, which
    // tries again with a later block. Nothing is ever freed on the audio thread.
    for (auto& slot : retiredImpulseResponses)
    {
        StoredImpulseResponse* expected = nullptr;
        if (slot.compare_exchange_strong (expected, stored.get(), std::memory_order_acq_rel))
        {
            stored.release();
            return true;
        }
    }
    return false;
}

bool ConvolutionEngine::hasFreeRetireSlot() const noexcept
{
    // Only the thread that runs process() fills the slots, so a slot free now stays free for it.
    for (const auto& slot : retiredImpulseResponses)
        if (slot.load (std::memory_order_acquire) == nullptr)
            return true;
    return false;
}

void ConvolutionEngine::collectRetired()
{
    for (auto& slot : retiredImpulseResponses)
        delete slot.exchange (nullptr, std::memory_order_acq_rel);
}

int ConvolutionEngine::getCurrentResponseLength() const
{
    if (maximumBlockSize <= 0)
        return 0;
    return current != nullptr && current->convolver != nullptr ? current->convolver->getResponseLength() : 1;
}

void ConvolutionEngine::install (std::unique_ptr<StoredImpulseResponse> next)
{
    previous = std::move (current);
    current = std::move (next);
    fading = true;
    fade.setCurrentAndTargetValue (1.0f);
    fade.setTargetValue (0.0f);
}

void ConvolutionEngine::process (juce::dsp::AudioBlock<float> block)
{
    if (maximumBlockSize <= 0 || block.getNumChannels() == 0)
        return;

    // A faded-out response that found no free slot waits for one here.
    if (! fading && previous != nullptr)
        retire (previous);

    // A request is handed to the builder with the next block (each step below retires at most one
    // response, so each waits for a free slot first).
    if (pendingImpulseResponse.load (std::memory_order_relaxed) != nullptr && hasFreeRetireSlot())
    {
        std::unique_ptr<StoredImpulseResponse> next (pendingImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
        if (next != nullptr)
        {
            latestWasAbsent = next->sampleRate == 0.0;
            if (latestWasAbsent)
            {
                retire (next);
            }
            else
            {
                ++numLoads;
                std::unique_ptr<StoredImpulseResponse> replaced (unbuiltImpulseResponse.exchange (next.release(), std::memory_order_acq_rel));
                if (replaced != nullptr)
                    retire (replaced);
            }
        }
    }

    // A built response is taken once a running fade is over and the one before it has left, and
    // faded in from the current one.
    if (! fading && previous == nullptr && builtImpulseResponse.load (std::memory_order_relaxed) != nullptr
        && hasFreeRetireSlot())
    {
        std::unique_ptr<StoredImpulseResponse> next (builtImpulseResponse.exchange (nullptr, std::memory_order_acq_rel));
        if (next != nullptr && next->convolver != nullptr
            && next->convolver->getBlockSize() == detail::PartitionedConvolver::partitionSizeFor (maximumBlockSize))
            install (std::move (next));
        else if (next != nullptr)
            retire (next);
    }

    // The buffers hold the prepared block size; longer blocks go through in pieces.
    auto* data = block.getChannelPointer (0);
    const auto total = (int) block.getNumSamples();

    for (int start = 0; start < total; start += maximumBlockSize)
    {
        const auto n = juce::jmin (maximumBlockSize, total - start);

        if (fading)
            runFading (data + start, n);
        else if (current != nullptr && current->convolver != nullptr)
            current->convolver->process (data + start, data + start, n);
    }
}

void ConvolutionEngine::runFading (float* data, int n)
{
    // The outgoing response (or the unprocessed input) fades out as the new one fades in.
    for (int i = 0; i < n; ++i)
        fadeGains[(size_t) i] = fade.getNextValue();

    std::copy (data, data + n, fadeInput.begin());
    if (previous != nullptr && previous->convolver != nullptr)
        previous->convolver->process (fadeInput.data(), fadeOutput.data(), n);
    else
        std::copy (data, data + n, fadeOutput.begin());

    if (current != nullptr && current->convolver != nullptr)
        current->convolver->process (data, data, n);

    for (int i = 0; i < n; ++i)
    {
        const auto g = fadeGains[(size_t) i];
        data[i] = data[i] * (1.0f - g) + fadeOutput[(size_t) i] * g;
    }

    if (! fade.isSmoothing())
    {
        fading = false;
        if (previous != nullptr)
            retire (previous);
    }
}

void ConvolutionEngine::reset()
{
    fade.setCurrentAndTargetValue (1.0f);
    if (fading)
    {
        fading = false;
        if (previous != nullptr)
            retire (previous);
    }

    if (current != nullptr && current->convolver != nullptr)
        current->convolver->reset();
}
} // namespace ta
