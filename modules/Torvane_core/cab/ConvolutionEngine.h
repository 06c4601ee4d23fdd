#pragma once

namespace ta
{
namespace detail
{
    class RealTransform;

    // Zero-latency uniformly partitioned convolution of one channel with one response, prepared for
    // one maximum block size. Partitions are as long as that block (rounded up to a power of two, at
    // most maximumPartitionSize), so a host block costs one forward and one inverse transform of twice
    // its length, and the response's older partitions are summed once per partition in the frequency
    // domain. Every call transforms a whole partition however few samples it brings, so the cap keeps
    // hosts that prepare long blocks but play short ones from paying for the long transforms.
    class PartitionedConvolver
    {
    public:
        // Allocates and transforms the response: never on the audio thread.
        PartitionedConvolver (const float* response, int responseLength, int maximumBlockSize);
        ~PartitionedConvolver();

        // Audio thread: convolves n samples; input and output may be the same memory.
        void process (const float* input, float* output, int n) noexcept;

        void reset() noexcept;

        int getResponseLength() const noexcept { return responseLength; }
        int getBlockSize() const noexcept { return blockSize; }

        static constexpr int maximumPartitionSize = 512;
        static int partitionSizeFor (int maximumBlockSize) noexcept
        {
            return juce::jmin (juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize)), maximumPartitionSize);
        }

    private:
        void sumOlderPartitions() noexcept;

        const int responseLength;
        const int blockSize;
        const int fftSize;
        const int numBins;   // fftSize / 2 + 1
        const int binStride; // numBins rounded up to the vector width
        const int numPartitions;

        std::unique_ptr<RealTransform> transform;
        void (*const sumOlder) (float*, const float*, const float*, int, int, int) noexcept;

        // Spectra in split form (all real parts, then all imaginary parts), binStride apart.
        std::vector<float> responseSpectra; // one per partition
        std::vector<float> inputSpectra;    // ring of the latest numPartitions input blocks
        std::vector<float> olderSum;        // the older partitions' share of the current block
        std::vector<float> pendingInput;    // the current block's input so far, zeros after it
        std::vector<float> overlap;         // the previous block's spill into this one

        int position = 0; // samples of the current block already taken
        int newest = 0;   // ring slot the current block's spectrum goes to
    };
} // namespace detail

// One channel of zero-latency partitioned convolution. The engine keeps its own copy of the last
// impulse response it was given, so that every preparation can build its convolution again, and
// lets any thread (the audio thread too) ask for a new response without touching the running
// convolution: the audio thread takes the request with its next block, a background thread shared
// by all engines prepares it (trims, resamples, normalises, transforms), and a later block fades
// from the previous response to the new one over 50 ms.
class ConvolutionEngine : private juce::TimeSliceClient
{
public:
    using Trim = juce::dsp::Convolution::Trim;
    using Normalise = juce::dsp::Convolution::Normalise;

    static constexpr double fadeSeconds = 0.05;

    ConvolutionEngine();
    ~ConvolutionEngine() override;

    // Not while process() runs.
    void prepare (double sampleRate, int maximumBlockSize);

    // Any thread. It copies the response (an allocation) and, without loadNow, takes no lock. With
    // loadNow the response reaches the convolution at once under the preparation lock, which must not
    // overlap process() (used while preparing); otherwise the next process() takes it.
    void setImpulseResponse (const choc::audio::AudioFileData& ir, bool loadNow, Trim trim, Normalise normalise);

    // Hands the latest requested response to the convolution and builds it here; a response with
    // sample rate 0 counts as absent and the convolution keeps what it had. Not while process() runs.
    void loadImpulseResponse();

    // Audio thread: convolves a one-channel block in place.
    void process (juce::dsp::AudioBlock<float> block);

    // Clears the convolution's history and ends a fade between responses.
    void reset();

    // Length in samples of the response the convolution uses now: until the first one is in place the
    // convolution passes its input through, with a response of one sample (0 before preparation).
    // On the thread that runs process(), between blocks.
    int getCurrentResponseLength() const;

    // How many responses were handed to the convolution since construction.
    int getNumLoads() const noexcept { return numLoads.load(); }

    // The response as the convolution uses it: first channel, trimmed of what lies below -80 dB at
    // both ends (with Trim::yes), resampled to the processing rate, then normalised to a root sum of
    // squares of 0.125 (Normalise::yes) or scaled by the ratio of the rates.
    static juce::AudioBuffer<float> effectiveResponse (const juce::AudioBuffer<float>& ir, double irSampleRate,
                                                       double processSampleRate, Trim trim, Normalise normalise);

private:
    struct StoredImpulseResponse
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        Trim trim = Trim::yes;
        Normalise normalise = Normalise::yes;
        // Built for the engine's preparation (none before preparation).
        std::unique_ptr<detail::PartitionedConvolver> convolver;
    };

    struct Builder;

    int useTimeSlice() override;
    void build (StoredImpulseResponse& stored) const;
    void install (std::unique_ptr<StoredImpulseResponse> next);
    bool retire (std::unique_ptr<StoredImpulseResponse>& stored) noexcept;
    bool hasFreeRetireSlot() const noexcept;
    void collectRetired();
    void runFading (float* data, int n);

    // Serialises preparation, loading and the background builds (never taken by the audio thread).
    std::mutex setupLock;
    double preparedSampleRate = 0.0;

    // Owned by whoever runs the convolution (the audio thread while processing). Without a current
    // response the input passes through.
    std::unique_ptr<StoredImpulseResponse> current;
    // The response faded out while `fading` (null: the unprocessed input is faded out).
    std::unique_ptr<StoredImpulseResponse> previous;
    bool fading = false;
    // The latest request was a response without sample rate: a preparation has nothing new to load.
    bool latestWasAbsent = false;
    juce::LinearSmoothedValue<float> fade;
    std::vector<float> fadeGains, fadeInput, fadeOutput;

    // Each hand-over slot holds the latest response of its step; a newer one replaces an older one.
    // Requested by setImpulseResponse, taken by the audio thread:
    std::atomic<StoredImpulseResponse*> pendingImpulseResponse { nullptr };
    // Taken by the audio thread, waiting for the builder:
    std::atomic<StoredImpulseResponse*> unbuiltImpulseResponse { nullptr };
    // Built, waiting for the audio thread:
    std::atomic<StoredImpulseResponse*> builtImpulseResponse { nullptr };
    // Responses replaced on the audio thread wait here to be freed by the builder: freeing one
    // destroys its transform plans, which takes FFTW's planner lock.
    std::array<std::atomic<StoredImpulseResponse*>, 4> retiredImpulseResponses {};

    int maximumBlockSize = 0;
    std::atomic<int> numLoads { 0 };

    std::unique_ptr<juce::SharedResourcePointer<Builder>> builder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionEngine)
};
} // namespace ta
