// Records one slot; names and folders rely on JUCE's set, which appends past the end, while rates
// append explicitly.
void ExternalIRProcessorManager::setAllIRData (int slot, double sampleRate, juce::StringRef name, juce::StringRef directory)
{
    if (slot < 0)
        return;

    irNames.set (slot, name);
    irDirectories.set (slot, directory);

    if (slot < irSampleRates.size())
        irSampleRates.set (slot, sampleRate);
    else
        irSampleRates.add (sampleRate);
}
