/*
 * Runs seven biquads in series on two channels, one per fixed band role, and keeps their settings
 * as properties of the module tree. A write to a band's key reaches valueTreePropertyChanged,
 * which updates that band's stored frequency, Q, gain or on flag. For frequency, Q and gain it
 * then redesigns the band through calculateCoefficients and designBand. prepareModule sizes the
 * filters for the sample rate and redesigns every band, and processBlock runs the enabled bands in
 * band order.
 */
namespace ta
{
namespace SimpleEQDesign
{
    // designBand uses this when the rate it receives is zero, negative or not a number.
    constexpr double fallbackSampleRateHz = 44100.0;
    // Frequencies are capped at 99.99 % of Nyquist, which is 22047.8 Hz at 44.1 kHz.
    constexpr double maxFrequencyOfNyquist = 0.9999;
    constexpr float minFrequencyHz = 1.0f;
    constexpr float minFilterQ = 0.01f;
    // -100 dB: a peak of gain 0 has no finite coefficients, so the design never goes below this.
    constexpr float minDesignGain = 1.0e-5f;

    // Holds the tree's starting frequency for each band. hasGain is false for the two cut bands,
    // which get no gain property.
    struct BandDefaults
    {
        float frequency;
        bool hasGain;
    };

    constexpr std::array<BandDefaults, SimpleEQProcessor::numBands> bandDefaults { {
        { 0.0f, false },
        { 200.0f, true },
        { 500.0f, true },
        { 1000.0f, true },
        { 4000.0f, true },
        { 8000.0f, true },
        { 22000.0f, false },
    } };

    constexpr std::array<int, SimpleEQProcessor::numBands> bandTypes {
        SimpleEQProcessor::lowCut, SimpleEQProcessor::lowShelf, SimpleEQProcessor::peak, SimpleEQProcessor::peak,
        SimpleEQProcessor::peak, SimpleEQProcessor::highShelf, SimpleEQProcessor::highCut
    };

    float gainFromDecibels (float dB)
    {
        // A dB value at or below gainFloorDb gives 0, which designBand then raises to
        // minDesignGain; 6 dB gives about 1.995.
        return dB > SimpleEQProcessor::gainFloorDb ? std::pow (10.0f, 0.05f * dB) : 0.0f;
    }
} // namespace SimpleEQDesign

const std::array<SimpleEQProcessor::BandIds, SimpleEQProcessor::numBands>& SimpleEQProcessor::getBandIds()
{
    // Built once, on the first call. The gain Identifier of each cut band is left default, which
    // makes it invalid.
    static const std::array<BandIds, numBands> ids { {
        { lowCutFreqId, {}, lowCutQId, lowCutOnId },
        { lowShelfFreqId, lowShelfGainId, lowShelfQId, lowShelfOnId },
        { lowMidPeakFreqId, lowMidPeakGainId, lowMidPeakQId, lowMidPeakOnId },
        { midMidPeakFreqId, midMidPeakGainId, midMidPeakQId, midMidPeakOnId },
        { highMidPeakFreqId, highMidPeakGainId, highMidPeakQId, highMidPeakOnId },
        { highShelfFreqId, highShelfGainId, highShelfQId, highShelfOnId },
        { highCutFreqId, {}, highCutQId, highCutOnId },
    } };
    return ids;
}

SimpleEQProcessor::SimpleEQProcessor()
    : TarvikProcessorModuleBase ("SimpleEQ", 0,
                                 BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    const auto& ids = getBandIds();

    // Every band is still a peak while these writes arrive; prepareToPlay designs the real filters.
    for (size_t band = 0; band < numBands; ++band)
    {
        moduleTree.setProperty (ids[band].frequency, (double) SimpleEQDesign::bandDefaults[band].frequency, nullptr);
        if (SimpleEQDesign::bandDefaults[band].hasGain)
            moduleTree.setProperty (ids[band].gain, 0.0, nullptr);
        // A tree Q of 1 becomes a filter Q of 0.707 after division by treeQToFilterQ.
        moduleTree.setProperty (ids[band].q, 1.0, nullptr);
    }

    // These writes enable every filter, since each enabled flag starts false.
    for (size_t band = 0; band < numBands; ++band)
        moduleTree.setProperty (ids[band].on, true, nullptr);

    for (size_t band = 0; band < numBands; ++band)
        filters[band].type = SimpleEQDesign::bandTypes[band];
}

void SimpleEQProcessor::prepareModule (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Two channels of filter state are prepared to match the stereo buses; processBlock filters no
    // more channels than this.
    preparedChannels = 2;

    for (auto& filter : filters)
        filter.processor.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), (juce::uint32) preparedChannels });

    for (size_t band = 0; band < numBands; ++band)
        calculateCoefficients (band);
}

void SimpleEQProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // When the bypass parameter is on, the buffer is returned unchanged, with no ramp.
    if ((bypassParameter != nullptr && bypassParameter->get()) || ! isUsable())
        return;

    // Only the prepared channels have filters; an unprepared module passes the block through.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    if (numChannels <= 0)
        return;

    // The block wraps the buffer's first numChannels channels and is processed in place.
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) numChannels,
                                        (size_t) buffer.getNumSamples());
    juce::dsp::ProcessContextReplacing<float> context (block);

    // Bands run in series from low cut to high cut; a disabled band is skipped but keeps its
    // coefficients.
    for (auto& filter : filters)
        if (filter.enabled)
            filter.processor.process (context);
}

void SimpleEQProcessor::reset()
{
    for (auto& filter : filters)
        filter.processor.reset();
}

juce::AudioProcessorEditor* SimpleEQProcessor::createEditor()
{
    return new SimpleEQComponent (*this);
}

std::array<float, 6> SimpleEQProcessor::designBand (int type, double rate, float frequency, float q, float gain)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;

    if (! (rate > 0.0))
        rate = SimpleEQDesign::fallbackSampleRateHz;

    // This is checked before clamping, since the clamp would lift 0 Hz to 1 Hz. A NaN frequency
    // also fails the test and gives the pass-through.
    if (type == lowCut && ! (frequency > 0.0f))
        return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

    const auto maxFrequency = (float) (0.5 * rate * SimpleEQDesign::maxFrequencyOfNyquist);
    // At 48 kHz a request for 30000 Hz becomes 23997.6 Hz. A non-finite frequency becomes 1 Hz, a
    // non-finite Q becomes 0.01 and a non-finite gain becomes unity.
    frequency = std::isfinite (frequency) ? juce::jlimit (SimpleEQDesign::minFrequencyHz, maxFrequency, frequency) : SimpleEQDesign::minFrequencyHz;
    q = std::isfinite (q) ? juce::jmax (SimpleEQDesign::minFilterQ, q) : SimpleEQDesign::minFilterQ;
    gain = std::isfinite (gain) ? juce::jmax (SimpleEQDesign::minDesignGain, gain) : 1.0f;

    switch (type)
    {
        case lowCut:    return Design::makeHighPass (rate, frequency, q);
        case lowShelf:  return Design::makeLowShelf (rate, frequency, q, gain);
        case peak:      return Design::makePeakFilter (rate, frequency, q, gain);
        case highShelf: return Design::makeHighShelf (rate, frequency, q, gain);
        case highCut:   return Design::makeLowPass (rate, frequency, q);
        default:        break;
    }

    return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
}

void SimpleEQProcessor::calculateCoefficients (size_t band)
{
    if (band >= numBands)
        return;

    auto& filter = filters[band];

    // A type outside the enum leaves the band's current coefficients in place.
    if (filter.type < lowCut || filter.type > highCut)
        return;

    *filter.processor.state = designBand (filter.type, sampleRate, filter.frequency, filter.q, filter.gain);
}

void SimpleEQProcessor::setGainDB (size_t band, float dB)
{
    if (band >= numBands)
        return;

    const auto linear = SimpleEQDesign::gainFromDecibels (dB);

    // The comparison is in linear gain, so two dB values at or below the floor both give 0 and
    // trigger no redesign.
    if (linear != filters[band].gain)
    {
        filters[band].gain = linear;
        calculateCoefficients (band);
    }
}

void SimpleEQProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    const auto& ids = getBandIds();

    // Only the first band whose key matches is handled before returning; a property that belongs
    // to no band is ignored.
    for (size_t band = 0; band < numBands; ++band)
    {
        auto& filter = filters[band];

        if (property == ids[band].frequency)
        {
            const auto value = (float) moduleTree.getProperty (property);
            if (value != filter.frequency)
            {
                filter.frequency = value;
                calculateCoefficients (band);
            }
            return;
        }

        if (property == ids[band].q)
        {
            // The tree stores Q scaled by about 1.414, so a tree Q of 1.414 becomes a filter Q of
            // 1.0.
            const auto value = (float) moduleTree.getProperty (property) / treeQToFilterQ;
            if (value != filter.q)
            {
                filter.q = value;
                calculateCoefficients (band);
            }
            return;
        }

        // The invalid gain key of each cut band is skipped here.
        if (ids[band].gain.isValid() && property == ids[band].gain)
        {
            setGainDB (band, (float) moduleTree.getProperty (property));
            return;
        }

        if (property == ids[band].on)
        {
            // Toggling only flips the flag; the coefficients are kept for when the band is turned
            // back on.
            filter.enabled = (bool) moduleTree.getProperty (property);
            return;
        }
    }
}
} // namespace ta
