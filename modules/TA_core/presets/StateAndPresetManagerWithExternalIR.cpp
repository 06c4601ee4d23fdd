// Stores each external impulse-response slot as attributes of the state XML and restores it from
// them: a name, a directory, a sample rate and the slot's WAV image as text. The four-argument
// save and load forms look up the slot's own attribute names and pass them to the full forms,
// which do the work. Saving reads name, directory and rate from the IR manager and encodes the
// buffer as WAV. Loading decodes and checks the WAV image, fills the buffer up to the user-IR
// length cap, then hands name, directory and rate back to the IR manager and tells it the slot
// changed.
StateAndPresetManagerWithExternalIR::StateAndPresetManagerWithExternalIR (juce::AudioProcessor& processorToUse,
                                                                          juce::AudioProcessorValueTreeState& parametersToUse,
                                                                          juce::StringArray parameterList,
                                                                          juce::UndoManager& undoManagerToUse,
                                                                          ExternalIRProcessorManager* irManagerToUse,
                                                                          juce::ValueTree stateTreeToUse)
    : StateAndPresetManager (processorToUse, parametersToUse, parameterList, undoManagerToUse, stateTreeToUse),
      irManager (irManagerToUse)
{
}

void StateAndPresetManagerWithExternalIR::saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                                    ExternalIRProcessorManager* manager,
                                                                    int slot, CendraBuffer* audio)
{
    // Each slot has its own set of attribute names, so several slots can share one element.
    saveIRToXmlWithIRManager (xml, manager, slot, audio, nameAttributeFor (slot), directoryAttributeFor (slot),
                              sampleRateAttributeFor (slot), bufferAttributeFor (slot));
}

void StateAndPresetManagerWithExternalIR::saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                                    ExternalIRProcessorManager* manager,
                                                                    int slot, CendraBuffer* audio,
                                                                    juce::String nameAttribute, juce::String directoryAttribute,
                                                                    juce::String sampleRateAttribute, juce::String bufferAttribute)
{
    if (xml == nullptr || manager == nullptr)
        return;

    xml->setAttribute (nameAttribute, manager->irNames[slot]);
    xml->setAttribute (directoryAttribute, manager->irDirectories[slot]);

    // A slot with no entry in irSampleRates is saved with rate 0, which a later load reads as
    // "take the rate from the WAV".
    const auto sampleRate = juce::isPositiveAndBelow (slot, manager->irSampleRates.size())
                                ? manager->irSampleRates[slot]
                                : 0.0;
    xml->setAttribute (sampleRateAttribute, sampleRate);

    juce::MemoryBlock block;
    // Without a buffer the block stays empty, and an empty text is written for the audio.
    if (audio != nullptr)
        saveBufferToMemoryBlock<16> (*audio, block, sampleRate, wavFormat);

    xml->setAttribute (bufferAttribute, ta::ByteBlockText::encode (block));
}

void StateAndPresetManagerWithExternalIR::loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                                      ExternalIRProcessorManager* manager,
                                                                      int slot, CendraBuffer* audio)
{
    loadIRFromXmlWithIRManager (xml, manager, slot, audio, nameAttributeFor (slot), directoryAttributeFor (slot),
                                sampleRateAttributeFor (slot), bufferAttributeFor (slot));
}

void StateAndPresetManagerWithExternalIR::loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml,
                                                                      ExternalIRProcessorManager* manager,
                                                                      int slot, CendraBuffer* audio,
                                                                      juce::String nameAttribute, juce::String directoryAttribute,
                                                                      juce::String sampleRateAttribute, juce::String bufferAttribute)
{
    if (xml == nullptr || manager == nullptr)
        return;

    // A missing, unparsable or non-finite rate becomes 0, the same "unknown" as above.
    auto sampleRate = xml->getDoubleAttribute (sampleRateAttribute, 0.0);
    if (! std::isfinite (sampleRate))
        sampleRate = 0.0;

    juce::MemoryBlock block;
    if (ta::ByteBlockText::decode (xml->getStringAttribute (bufferAttribute), block))
    {
        // What the image itself declares: the rate of a slot stored without one, and the
        // length cap of the user-IR limit.
        double imageRate = 0.0;
        // An empty image skips the probe, leaves imageRate at 0 and, below, leaves the buffer as
        // it is without logging.
        if (block.getSize() > 0)
        {
            // The reader sizes some chunks from the header alone: check them before it is made.
            juce::MemoryInputStream check (block, false);
            // The chunk check runs on its own stream before any reader exists, so a header that
            // declares oversized chunks never reaches the reader.
            if (ta::AudioFileLimits::metadataChunksFitIn (check))
            {
                std::unique_ptr<juce::AudioFormatReader> probe (
                    wavFormat.createReaderFor (new juce::MemoryInputStream (block, false), true));
                // Only a plausible rate is taken; otherwise imageRate stays 0 and the audio counts
                // as unreadable.
                if (probe != nullptr && ta::AudioFileLimits::isPlausibleSampleRate (probe->sampleRate))
                    imageRate = probe->sampleRate;
            }
        }

        // The negated test also catches negative rates. For example, stored 0 with a 48000 Hz
        // image gives 48000 and a warning; with no readable image the rate stays 0.
        if (! (sampleRate > 0.0))
        {
            if (imageRate > 0.0)
                juce::Logger::writeToLog ("Warning: Impulse-response slot " + juce::String (slot)
                                          + " has no stored sample rate; the WAV rate is used.");
            sampleRate = imageRate;
        }

        // The audio is loaded with the stored rate when there is one, even if the image declares
        // another.
        if (audio != nullptr && imageRate > 0.0)
        {
            // The cap is in samples at the image's own rate, truncated; were the cap 2 seconds, a
            // 44100 Hz image would allow 88200 samples.
            const auto maxSamples = (int) (ta::ImpulseResponseFile::maxDurationSeconds * imageRate);
            loadDataToBuffer (block.getData(), block.getSize(), *audio, sampleRate, wavFormat, maxSamples);
        }
        else if (block.getSize() > 0)
        {
            juce::Logger::writeToLog ("Error: Impulse-response slot " + juce::String (slot) + " holds no readable WAV data.");
        }
    }
    else
    {
        // A slot without the audio attribute is cleared silently; only a present but undecodable
        // value is logged.
        if (xml->hasAttribute (bufferAttribute))
            juce::Logger::writeToLog ("Error: Impulse-response slot " + juce::String (slot) + " audio does not decode; the slot is silenced.");
        if (audio != nullptr)
            audio->clear();
    }

    // This runs after every decode outcome, so name and directory follow the XML even when the
    // audio failed.
    manager->setAllIRData (slot, sampleRate, xml->getStringAttribute (nameAttribute),
                           xml->getStringAttribute (directoryAttribute));

    // The change callback is optional and is only called when set.
    if (manager->onIRDataChanged)
        manager->onIRDataChanged (slot);
}
