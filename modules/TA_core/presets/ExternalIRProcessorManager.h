#pragma once

// The bookkeeping of a product's user impulse-response slots as presets store it: one name,
// folder and sample rate per slot. How slots are chosen, read from disk and handed to the cabinet
// stage belongs to the product.
class ExternalIRProcessorManager
{
public:
    ExternalIRProcessorManager() = default;
    virtual ~ExternalIRProcessorManager() = default;

    // Called on the loading thread after a slot was read back from a stored state.
    std::function<void (int slot)> onIRDataChanged = [] (int) {};

    juce::StringArray irNames;
    juce::StringArray irDirectories;
    juce::Array<double> irSampleRates;

    // A negative slot changes nothing; a slot at or past the end of a list appends to it.
    void setAllIRData (int slot, double sampleRate, juce::StringRef name, juce::StringRef directory);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalIRProcessorManager)
};
