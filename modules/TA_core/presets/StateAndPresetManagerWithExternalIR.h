#pragma once

// The preset manager of products whose cabinet stage holds user impulse responses in numbered
// slots. A slot is stored as four attributes of the "STATE" element: its name, folder, sample
// rate and audio (channel 0 as a one-channel 16-bit WAV image in the framework's byte-block
// text). The slot operations run on their caller's thread and take no lock of their own; called
// from loadStateAdditional they run under the manager's stateLock.
class StateAndPresetManagerWithExternalIR : public StateAndPresetManager
{
public:
    StateAndPresetManagerWithExternalIR (juce::AudioProcessor& processor,
                                         juce::AudioProcessorValueTreeState& parameters,
                                         juce::StringArray parameterList,
                                         juce::UndoManager& undoManager,
                                         ExternalIRProcessorManager* irManager,
                                         juce::ValueTree stateTree);

    void saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* irManager,
                                   int slot, CendraBuffer* audio);
    void saveIRToXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* irManager,
                                   int slot, CendraBuffer* audio,
                                   juce::String nameAttribute, juce::String directoryAttribute,
                                   juce::String sampleRateAttribute, juce::String bufferAttribute);

    // A stored rate that is missing or not positive means the audio is at the rate its WAV image
    // declares. At most maxDurationSeconds of the user-IR file limit are read from the image.
    void loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* irManager,
                                     int slot, CendraBuffer* audio);
    void loadIRFromXmlWithIRManager (std::unique_ptr<juce::XmlElement>& xml, ExternalIRProcessorManager* irManager,
                                     int slot, CendraBuffer* audio,
                                     juce::String nameAttribute, juce::String directoryAttribute,
                                     juce::String sampleRateAttribute, juce::String bufferAttribute);

    static juce::String nameAttributeFor (int slot) { return "irNameID" + juce::String (slot); }
    static juce::String directoryAttributeFor (int slot) { return "irDirectoryID" + juce::String (slot); }
    static juce::String sampleRateAttributeFor (int slot) { return "irSampleRateID" + juce::String (slot); }
    static juce::String bufferAttributeFor (int slot) { return "irBufferID" + juce::String (slot); }

protected:
    ExternalIRProcessorManager* irManager = nullptr;
};
