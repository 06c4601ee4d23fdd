#pragma once

/** Band designs of the per-model equalisers; the values are stored in model records, keep them stable. */
enum class FilterType : juce::int32
{
    highPass = 0,
    lowShelf = 1,
    highShelf = 2,
    peak = 3,
    flat = 4
};

/** One band of a model record. */
struct BandParams
{
    FilterType type = FilterType::peak;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    float q = 0.707f;

    bool operator== (const BandParams& other) const noexcept
    {
        return type == other.type && frequency == other.frequency && gainDb == other.gainDb && q == other.q;
    }
    bool operator!= (const BandParams& other) const noexcept { return ! operator== (other); }
};

/** The last settings given to a band; atomics so another thread may read them. */
struct BandState
{
    std::atomic<FilterType> type { FilterType::peak };
    std::atomic<float> frequency { 1000.0f };
    std::atomic<float> q { 0.707f };
    std::atomic<float> gainDb { 0.0f };
};

//==============================================================================
/** A chain of biquad bands for one channel. Band settings are clamped to safe ranges, and
    a new setting replaces the coefficients in place so the filters keep their state.
*/
template <int NumBands>
class MultibandEQ
{
public:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using Band = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, Coefficients>;

    static constexpr float minFrequencyHz = 20.0f;
    static constexpr float maxFrequencyHz = 20000.0f;
    static constexpr float minQ = 0.1f;
    static constexpr float maxQ = 18.0f;
    static constexpr float maxGainDb = 24.0f;

    MultibandEQ()
    {
        forEachBand ([] (auto& band) { band.state = makeIdentity(); });
    }

    std::atomic<double> sampleRate { 44100.0 };

private:
    template <size_t> using BandAt = Band;
    template <size_t... I>
    static juce::dsp::ProcessorChain<BandAt<I>...> makeChainType (std::index_sequence<I...>);

public:
    decltype (makeChainType (std::make_index_sequence<(size_t) NumBands>())) chain;
    std::array<BandState, (size_t) NumBands> bands;

private:
    // The bands' filter states (the chain's own filters only carry the coefficients).
    std::array<TarvikAudio::BiquadCascade::State, (size_t) NumBands> bandStates {};

public:

    /** Stores the rate and prepares every band; coefficients are set separately. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate.store (spec.sampleRate);
        chain.prepare (spec);
        bandStates = {};
    }

    void reset() noexcept
    {
        chain.reset();
        bandStates = {};
    }

    /** Runs one channel through the bands in order, in place: the chain's filters' arithmetic bit
        for bit (the chain holds the coefficients), all bands per sample (TarvikAudio::BiquadCascade). */
    void process (float* samples, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        std::array<TarvikAudio::BiquadCascade::Section, (size_t) NumBands> sections;
        getSections (sections);
        TarvikAudio::BiquadCascade::process (sections.data(), bandStates.data(), NumBands, samples, numSamples);
    }

    /** The bands' current coefficients and their filter states, for a caller that runs the bands
        fused with its own per-sample work (TarvikAudio::BiquadCascade::runFused). */
    void getSections (std::array<TarvikAudio::BiquadCascade::Section, (size_t) NumBands>& sections) noexcept
    {
        forEachBandIndexed ([&] (const auto& band, int i) { sections[(size_t) i] = TarvikAudio::BiquadCascade::Section::from (*band.state); });
    }
    TarvikAudio::BiquadCascade::State* getStates() noexcept { return bandStates.data(); }

    template <int Index>
    void setFilterState (FilterType type, float frequency, float q, float gainDb)
    {
        static_assert (Index >= 0 && Index < NumBands);

        frequency = juce::jlimit (minFrequencyHz, maxFrequencyHz, frequency);
        q = (q > minQ) ? juce::jmin (q, maxQ) : minQ; // a NaN fails the comparison and becomes minQ too
        gainDb = juce::jlimit (-maxGainDb, maxGainDb, gainDb);

        auto& state = bands[(size_t) Index];
        state.type.store (type);
        state.frequency.store (frequency);
        state.q.store (q);
        state.gainDb.store (gainDb);

        const auto rate = sampleRate.load();
        const auto gain = juce::Decibels::decibelsToGain (gainDb, -1000.0f);
        typename Coefficients::Ptr design;

        switch (type)
        {
            case FilterType::highPass:  design = Coefficients::makeHighPass (rate, frequency, q); break;
            case FilterType::lowShelf:  design = Coefficients::makeLowShelf (rate, frequency, q, gain); break;
            case FilterType::highShelf: design = Coefficients::makeHighShelf (rate, frequency, q, gain); break;
            case FilterType::peak:      design = Coefficients::makePeakFilter (rate, frequency, q, gain); break;
            case FilterType::flat:      design = makeIdentity(); break;
            default:                    return; // unknown type: the band keeps its coefficients
        }

        *chain.template get<Index>().state = *design;
    }

    /** Runtime band index, for callers that loop over a record. */
    void setFilterState (int index, FilterType type, float frequency, float q, float gainDb)
    {
        setFilterStateAt (index, type, frequency, q, gainDb, std::make_index_sequence<(size_t) NumBands>());
    }

    const Coefficients& getCoefficients (int index) const
    {
        const Coefficients* result = nullptr;
        forEachBandIndexed ([&] (const auto& band, int i) { if (i == index) result = band.state.get(); });
        jassert (result != nullptr);
        return *result;
    }

    static typename Coefficients::Ptr makeIdentity()
    {
        return new Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    }

private:
    template <size_t... I>
    void setFilterStateAt (int index, FilterType type, float frequency, float q, float gainDb, std::index_sequence<I...>)
    {
        ((index == (int) I ? setFilterState<(int) I> (type, frequency, q, gainDb) : void()), ...);
    }

    template <typename Fn>
    void forEachBand (Fn&& fn)
    {
        forEachBandIndexed ([&] (auto& band, int) { fn (band); });
    }

    template <typename Fn>
    void forEachBandIndexed (Fn&& fn)
    {
        forEachImpl (fn, std::make_index_sequence<(size_t) NumBands>());
    }

    template <typename Fn>
    void forEachBandIndexed (Fn&& fn) const
    {
        const_cast<MultibandEQ*> (this)->forEachImpl (fn, std::make_index_sequence<(size_t) NumBands>());
    }

    template <typename Fn, size_t... I>
    void forEachImpl (Fn& fn, std::index_sequence<I...>)
    {
        (fn (chain.template get<(int) I>(), (int) I), ...);
    }
};
