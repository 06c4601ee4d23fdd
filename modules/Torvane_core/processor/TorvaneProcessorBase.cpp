TorvaneProcessorBase::TorvaneProcessorBase (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : TarvikProcessorBase (parameters),
      parameters (*this, nullptr, "PARAMETERS", std::move (layout))
{
    dspQualityParam = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (DspQualityParamId.getParamID()));
}

ParameterList TorvaneProcessorBase::createFamilyParameters()
{
    using namespace TarvikAudio::Core;
    namespace D = TarvikAudio::Core::Defaults;

    ParameterList list;
    addAndConnectFloatParameter (list, Params::INPUT_GAIN_ID,
                                 { D::inputGainRangeMin, D::inputGainRangeMax, D::inputGainRangeStep },
                                 D::inputGainDefaultValue);
    addAndConnectFloatParameter (list, Params::OUTPUT_GAIN_ID,
                                 { D::outputGainRangeMin, D::outputGainRangeMax, D::outputGainRangeStep },
                                 D::outputGainDefaultValue);
    addAndConnectBoolParameter (list, Params::GATE_ON_ID, true);
    addAndConnectChoiceParameter (list, Params::GATE_MODE_ID, { "Soft", "Hard" }, 0);

    // Skew that puts the visual centre (-60 dB) at the middle of the control, computed in float.
    const float gateSkew = std::log (0.5f)
                         / std::log ((D::gateThresholdVisualCenter - D::gateRangeMin) / (D::gateRangeMax - D::gateRangeMin));
    addAndConnectFloatParameter (list, Params::GATE_THRESHOLD_ID,
                                 { D::gateRangeMin, D::gateRangeMax, D::gateRangeStep, gateSkew },
                                 D::gateDefaultThreshold);
    addAndConnectBoolParameterWithCustomNames (list, PLUGIN_BYPASS_INVERSE_ID, "Power", true, "Power", "On", "Off");

    for (auto& p : TarvikProcessorBase::createMakerParameters())
        list.push_back (std::move (p));
    return list;
}

void TorvaneProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setupSpec (sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock), (juce::uint32) getMaxChannels());
}

void TorvaneProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    for (auto ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

void TorvaneProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void TorvaneProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}
