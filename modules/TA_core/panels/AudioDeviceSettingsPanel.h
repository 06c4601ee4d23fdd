#pragma once

class TADeviceSelector;

// What a device panel may offer: the device manager and the channel limits of each direction.
struct AudioDeviceSetupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minNumInputChannels = 0, maxNumInputChannels = 0;
    int minNumOutputChannels = 0, maxNumOutputChannels = 0;
    bool useStereoPairs = false;
};

// A list box with a dark rounded body inside its pixel bounds and no outline of its own.
class TAListBox : public juce::ListBox
{
public:
    TAListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~TAListBox() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    // The body inside the pixel bounds: sub-pixel offsets (within [-1, 1]) and the float size.
    float bodyX = 0.0f, bodyY = 0.0f, bodyWidth = 1.0f, bodyHeight = 1.0f;

protected:
    juce::SharedResourcePointer<TAColors> colours;
    bool firstPaintDone = false;
};

// The input level of the device manager as a block meter, refreshed 20 times a second.
class SimpleDeviceManagerInputLevelMeter : public FloatPrecisionComponent,
                                           public juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager&);
    ~SimpleDeviceManagerInputLevelMeter() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;
};

// The rows of one device type on the standalone device page: input and output devices, their
// channel lists, sample rate, buffer size, a test tone and the input level. Every choice goes
// straight to the device manager; the rows are rebuilt whenever the manager reports a change.
// The geometry comes from the TADeviceSelector above it.
class AudioDeviceSettingsPanel : public FloatPrecisionComponent,
                                 public juce::ChangeListener
{
public:
    AudioDeviceSettingsPanel (juce::AudioIODeviceType& type, AudioDeviceSetupDetails& setupDetails, bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateAllControls();
    // Exactly one flag is set: the box the user changed.
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);
    bool showDeviceControlPanel();
    void toggleAdvancedSettings();
    void updateOutputsComboBox();
    void updateInputsComboBox();
    void updateControlPanelButton();
    void updateResetButton();
    void updateSampleRateComboBox (juce::AudioIODevice* currentDevice);
    void updateBufferSizeComboBox (juce::AudioIODevice* currentDevice);
    void addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs);

    // The text of a buffer-size item: "512 samples (10.7 ms)".
    static juce::String getBufferSizeText (int bufferSize, double sampleRate);

    // One tickable list of a direction's channels.
    class ChannelSelectorListBox : public TAListBox,
                                   public juce::ListBoxModel
    {
    public:
        enum BoxType
        {
            audioInputType = 0,
            audioOutputType = 1
        };

        ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType boxType, const juce::String& noItemsText);
        ~ChannelSelectorListBox() override;

        void refresh();
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int row) override;
        // Turns the channel of that row on or off within the limits; a modifier lets a click on
        // an input add a channel instead of moving the single one.
        void flipEnablement (int row, bool modifierHeld);

        static juce::String getNameForChannelPair (const juce::String& name1, const juce::String& name2);

        AudioDeviceSetupDetails setup;
        const BoxType type;
        const juce::String noItemsMessage;
        juce::StringArray items;

    private:
        juce::SharedResourcePointer<TAFonts> fonts;
        bool isChannelTicked (int row) const;
    };

    juce::AudioIODeviceType& type;
    AudioDeviceSetupDetails setup;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, inputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel, inputChanLabel,
        outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<SimpleDeviceManagerInputLevelMeter> inputLevelMeter;
    std::unique_ptr<juce::TextButton> showUIButton, showAdvancedSettingsButton, resetDeviceButton;
    juce::SharedResourcePointer<TAFonts> fonts;
    std::unique_ptr<ChannelSelectorListBox> inputChanList, outputChanList;

    // How a device that cannot be opened is reported; tests read it directly.
    std::function<void (const juce::String& title, const juce::String& message)> showErrorBox;

private:
    TADeviceSelector* findSelector() const;
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text);
    void selectCurrentDevices();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};
