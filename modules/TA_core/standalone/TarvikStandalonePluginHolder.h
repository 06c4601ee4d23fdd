#pragma once

namespace juce
{
// Hosts the product's processor in the standalone application: it owns the processor, the audio
// device manager that opens the interface and the player that runs the processor from the device,
// and keeps the shell's settings (processor state, device setup, feedback protection, last state
// file) in the application's property set.
//
// The device input is muted while "shouldMuteInput" is true (the default on a first start), so a
// live guitar or a microphone cannot feed back through the speakers before the user has chosen
// the devices.
class TarvikStandalonePluginHolder : public AudioIODeviceCallback,
                                     public Timer,
                                     public Value::Listener
{
public:
    // One allowed channel configuration: inputs, then outputs.
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    inline static const String filterStateKey { "filterState" };
    inline static const String audioSetupKey { "audioSetup" };
    inline static const String shouldMuteInputKey { "shouldMuteInput" };
    inline static const String lastStateFileKey { "lastStateFile" };

    TarvikStandalonePluginHolder (PropertySet* settingsToUse, bool takeOwnershipOfSettings = true,
                                  const String& preferredDefaultDeviceName = String(),
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& channels = Array<PluginInOuts>(),
                                  bool shouldOpenNewMidiInputs = false);
    ~TarvikStandalonePluginHolder() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void savePluginState();
    void reloadPluginState();

    void setupAudioDevices (bool enableAudioInput, const String& preferredDefaultDeviceName,
                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void reloadAudioDeviceState (bool enableAudioInput, const String& preferredDefaultDeviceName,
                                 const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);
    void saveAudioDeviceState();

    // The state-file dialogs of the window's menu; an empty suffix lists every file.
    void askUserToSaveState (const String& fileSuffix = String());
    void askUserToLoadState (const String& fileSuffix = String());
    // What the dialogs do with the chosen file; false (after the warning box) when it failed.
    bool saveStateToFile (const File& file);
    bool loadStateFromFile (const File& file);
    static String getFilePatterns (const String& fileSuffix);

    File getLastFile() const;
    void setLastFile (const FileChooser& chooser);
    void setLastFile (const File& file);

    //==============================================================================
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void valueChanged (Value& value) override;
    // Opens MIDI inputs that appeared since the last poll (only when asked to at construction).
    void timerCallback() override;

    //==============================================================================
    // Hands the device's callbacks on in blocks no longer than the buffer size the device was
    // started with, however long the callbacks the driver delivers.
    class CallbackMaxSizeEnforcer : public AudioIODeviceCallback
    {
    public:
        explicit CallbackMaxSizeEnforcer (AudioIODeviceCallback& innerCallback) : inner (innerCallback) {}

        void audioDeviceAboutToStart (AudioIODevice* device) override;
        void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                               float* const* outputChannelData, int numOutputChannels, int numSamples,
                                               const AudioIODeviceCallbackContext& context) override;
        void audioDeviceStopped() override;

        int getMaximumBlockSize() const noexcept { return maximumSize; }

    private:
        AudioIODeviceCallback& inner;
        int maximumSize = 0;
        std::vector<const float*> inputPointers;
        std::vector<float*> outputPointers;
    };

    //==============================================================================
    // Fills the list with the device types a holder's manager offers; null: the framework's own
    // (ALSA, JACK...). Test programs set it before making a holder, so their holders scan and open
    // fake devices only, never the machine's sound card or a running JACK server.
    using DeviceTypeFactory = void (*) (OwnedArray<AudioIODeviceType>& types);
    inline static DeviceTypeFactory deviceTypeFactory = nullptr;

    // The framework's device manager with its device types from deviceTypeFactory.
    class DeviceManager : public AudioDeviceManager
    {
    public:
        void createAudioDeviceTypes (OwnedArray<AudioIODeviceType>& types) override;
    };

    //==============================================================================
    // Opens the settings window of the editor; installed by the editor, empty before.
    std::function<void()> onSettingsRequested;

    OptionalScopedPointer<PropertySet> settings;
    std::unique_ptr<AudioProcessor> processor;
    DeviceManager deviceManager;
    AudioProcessorPlayer player;
    Array<PluginInOuts> channelConfiguration;

    // The processor has inputs and outputs, so a live input can reach the speakers.
    bool feedbackLoopPossible = true;
    std::atomic<bool> inputMuteFlag { true };
    // Feedback protection: true mutes the device input.
    Value shouldMuteInput;
    AudioBuffer<float> silentInputBuffer;

    bool openNewMidiInputs = false;
    std::unique_ptr<AudioDeviceManager::AudioDeviceSetup> preferredSetup;
    Array<MidiDeviceInfo> knownMidiInputs;
    CallbackMaxSizeEnforcer blockSizeEnforcer { *this };
    std::unique_ptr<FileChooser> stateChooser;

    // How the warning boxes and the file choosers are shown; tests answer them directly.
    std::function<void (const String& title, const String& message)> showWarning;
    // The chooser's answer arrives as a file; no file when it was cancelled.
    std::function<void (FileChooser&, int flags, std::function<void (const File&)>)> launchChooser;

private:
    void startSequence (bool enableAudioInput, const String& preferredDefaultDeviceName);
    void askUserForStateFile (bool save, const String& fileSuffix);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikStandalonePluginHolder)
};
} // namespace juce
