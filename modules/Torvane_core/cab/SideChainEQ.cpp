namespace ta
{
namespace SideChainEQDesign
{
    // A design rate used while no valid rate is known, so the coefficients never divide by zero.
    constexpr double fallbackSampleRateHz = 48000.0;
    // Design frequencies stay strictly inside (0, Nyquist): at or beyond Nyquist the biquad formulas
    // degenerate (a0 of 0, tan of pi/2).
    constexpr double maxFrequencyOfNyquist = 0.9999;
    constexpr float minFrequencyHz = 1.0f;

    float clampToDesignRange (float frequency, double sampleRate)
    {
        const auto maxFrequency = (float) (0.5 * sampleRate * maxFrequencyOfNyquist);
        return juce::jlimit (minFrequencyHz, maxFrequency, frequency);
    }
} // namespace SideChainEQDesign

SideChainEQ::SideChainEQ()
{
    updateParameters();
}

void SideChainEQ::updateParameters()
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto rate = sampleRate > 0.0 ? sampleRate : SideChainEQDesign::fallbackSampleRateHz;
    const auto designFrequency = [rate] (float f) { return SideChainEQDesign::clampToDesignRange (f, rate); };

    *get<highPassStage>().state = *Coefficients::makeHighPass (rate, designFrequency (highPassFrequency));
    *get<lowPassStage>().state = *Coefficients::makeLowPass (rate, designFrequency (lowPassFrequency));
    *get<lowShelfStage>().state = *Coefficients::makeLowShelf (rate, designFrequency (shelfFrequency), shelfQ, lowShelfGain);
    *get<highShelfStage>().state = *Coefficients::makeHighShelf (rate, designFrequency (shelfFrequency), shelfQ, highShelfGain);
    *get<peakStage>().state = *Coefficients::makePeakFilter (rate, designFrequency (peakFrequency), peakQ, peakGain);
}
} // namespace ta
