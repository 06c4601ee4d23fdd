// Holds one model's gain smoothing and equalisers. prepare sizes them for the model rate, reset
// jumps them to a knob position, and processSmoothers fills the per-sample gain and knob buffers
// that the amp's engine chain reads on each chunk. Both dB levels are straight lines in the knob
// plus a trim, which levelToGain turns into linear gains.
AmpModelState::AmpModelState (const Params& record) : params (record)
{
    // Both gains start at unity until the first reset gives them the knob's targets.
    inGain.reset (1.0f);
    outGain.reset (1.0f);
}

AmpModelState::~AmpModelState() = default;

float AmpModelState::levelToGain (float levelDb) noexcept
{
    // Example: -6 dB gives about 0.501. A level of exactly -100 dB or lower gives 0, because only
    // levels above the threshold are converted.
    return levelDb > minusInfinityDb ? std::pow (10.0f, levelDb / 20.0f) : 0.0f;
}

float AmpModelState::getInputLevelDb (float knob) const noexcept
{
    // Example: a minimum of -20, a maximum of 10, a knob of 0.5 and a trim of 0 give -5 dB, which
    // is a gain of about 0.562.
    return params.inGainMinDb + (params.inGainMaxDb - params.inGainMinDb) * knob + params.inTrimDb;
}

float AmpModelState::getOutputLevelDb (float knob) const noexcept
{
    return params.outGainMinDb + (params.outGainMaxDb - params.outGainMinDb) * knob + params.outTrimDb;
}

void AmpModelState::prepare (juce::dsp::ProcessSpec& spec)
{
    prepareSmoothers (spec.sampleRate, (int) spec.maximumBlockSize, gainRampSeconds, knobRampSeconds, knobSpringSeconds);

    // The flags are set before the filters are prepared. A side that is off still has both
    // channels prepared, with every band flat at 1 kHz and 0 dB.
    preEq.bypassed = ! params.preEqOn;
    postEq.bypassed = ! params.postEqOn;

    prepareSide (preEq, params.preBands, params.preEqOn, spec);
    prepareSide (postEq, params.postBands, params.postEqOn, spec);
}

void AmpModelState::prepareSide (EqualiserPair& side, const std::array<BandParams, 5>& bands, bool on, const juce::dsp::ProcessSpec& spec)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& eq = side[ch];
        eq.prepare (spec);

        for (int i = 0; i < 5; ++i)
        {
            const auto& band = bands[(size_t) i];
            if (on)
                eq.setFilterState (i, band.type, band.frequency, band.q, band.gainDb);
            else
                eq.setFilterState (i, FilterType::flat, 1000.0f, 0.707f, 0.0f);
        }
    }
}

void AmpModelState::prepareSmoothers (double sampleRate, int blockSize, double gainRamp, double knobRamp, float knobSpring)
{
    // A negative size becomes 0, after which processSmoothers fills no samples.
    preparedBlockSize = juce::jmax (0, blockSize);

    for (auto* smoother : { &inGain, &outGain })
    {
        smoother->setRampLength (gainRamp);
        smoother->prepare (sampleRate, preparedBlockSize);
    }

    knobSmoother.prepare (sampleRate, preparedBlockSize, knobRamp, knobSpring);
}

void AmpModelState::reset (float knob) noexcept
{
    // The smoothers jump to the targets for this knob, so no ramp runs from the values they held
    // before.
    inGain.reset (getInputGain (knob));
    outGain.reset (getOutputGain (knob));
    knobSmoother.reset (knob);

    for (auto* side : { &preEq, &postEq })
    {
        side->channel0.reset();
        side->channel1.reset();
    }
}

void AmpModelState::processSmoothers (float knob, int numSamples) noexcept
{
    // A count above the prepared block is cut down to it, and a negative count becomes 0.
    numSamples = juce::jlimit (0, preparedBlockSize, numSamples);
    inGain.process (getInputGain (knob), numSamples);
    outGain.process (getOutputGain (knob), numSamples);
    knobSmoother.process (knob, numSamples);
}
