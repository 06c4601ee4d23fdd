/*
 * Runs the speaker-dynamics module. Writes to the module's tree reach valueTreePropertyChanged,
 * which sets the gains and the amount. Each block goes through the base class's bypass handling
 * into processNetworks. There, the drive gain is applied before the two per-channel networks and
 * undone after them together with the output boost. The gains pass from the setting thread to the
 * audio thread through atomics.
 */
namespace VEXA1ProcessorHelpers
{
// At or below gainFloorDb (-100 dB) the gain is exactly 0; above it, 20 dB gives 10 and 0 dB gives
// 1.
float decibelsToGainWithFloor (float dB)
{
    return dB > VEXA1Processor::gainFloorDb ? std::pow (10.0f, 0.05f * dB) : 0.0f;
}
} // namespace VEXA1ProcessorHelpers

VEXA1Processor::VEXA1Processor()
    : TarvikProcessorModuleBase ("VEXA1", 0,
                                 BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      networkCallback ([this] (juce::AudioBuffer<float>& buffer) { processNetworks (buffer); })
{
    setDefaultDevValues();
}

VEXA1Processor::~VEXA1Processor() = default;

void VEXA1Processor::setDefaultDevValues()
{
    // The module listens to its own tree, so these writes already set the gains and the amount.
    moduleTree.setProperty (vexaDriveId, (double) defaultDriveDb, nullptr);
    moduleTree.setProperty (vexaAmountId, (double) defaultAmount, nullptr);
    moduleTree.setProperty (vexaOutBoostId, (double) defaultOutBoostDb, nullptr);
}

void VEXA1Processor::setTrimDB (float driveDb, float outBoostDb)
{
    preGain.store (VEXA1ProcessorHelpers::decibelsToGainWithFloor (driveDb));
    // The post-gain removes the drive again and adds the boost. With the defaults (20 dB drive, 3
    // dB boost), preGain is 10 and postGain is 10^(-17/20), about 0.141, so the net level change
    // around the network is +3 dB.
    postGain.store (VEXA1ProcessorHelpers::decibelsToGainWithFloor (outBoostDb - driveDb));

    moduleTree.setProperty (vexaDriveId, (double) driveDb, nullptr);
    moduleTree.setProperty (vexaOutBoostId, (double) outBoostDb, nullptr);
}

void VEXA1Processor::setAmount (float amount)
{
    moduleTree.setProperty (vexaAmountId, (double) amount, nullptr);
    dspLeft.setAmount (amount);
    dspRight.setAmount (amount);
}

void VEXA1Processor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Either trim property recomputes both gains, since the post-gain depends on both; a property
    // that is absent falls back to its default.
    if (property == vexaDriveId || property == vexaOutBoostId)
        setTrimDB ((float) moduleTree.getProperty (vexaDriveId, (double) defaultDriveDb),
                   (float) moduleTree.getProperty (vexaOutBoostId, (double) defaultOutBoostDb));
    else if (property == vexaAmountId)
        setAmount ((float) moduleTree.getProperty (vexaAmountId, (double) defaultAmount));
}

void VEXA1Processor::prepareModule (double sampleRate, int)
{
    dspLeft.prepareToPlay (sampleRate);
    dspRight.prepareToPlay (sampleRate);
}

void VEXA1Processor::releaseModule()
{
    reset();
}

void VEXA1Processor::reset()
{
    dspLeft.reset();
    dspRight.reset();
}

void VEXA1Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processWithBypassChecks (EffectType::insert, buffer, networkCallback);
}

void VEXA1Processor::processNetworks (juce::AudioBuffer<float>& buffer)
{
    // Without its network the stage is left out entirely, gains included.
    if (! isNetworkLoaded())
        return;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // A gain of exactly 1 skips the pass over the buffer.
    if (const auto p = preGain.load(); p != 1.0f)
        buffer.applyGain (p);

    // Two or more channels run the left and right networks together on the first two channels,
    // leaving any further channels untouched; a mono buffer uses only the left network.
    if (numChannels > 1)
        VEXA1DSP::processPair (dspLeft, buffer.getWritePointer (0), dspRight, buffer.getWritePointer (1), numSamples);
    else if (numChannels > 0)
        dspLeft.process (buffer.getWritePointer (0), numSamples);

    if (const auto q = postGain.load(); q != 1.0f)
        buffer.applyGain (q);
}

juce::AudioProcessorEditor* VEXA1Processor::createEditor()
{
    return new VEXAProcessorEditor (*this);
}
