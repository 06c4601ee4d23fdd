#pragma once

// The audio device selector of the standalone application's "Input"/"Output" page: an optional
// device-type row (only when there is more than one type) and the rows of the current type. It
// follows the device manager's change messages and checks it once a second, so a change made
// elsewhere shows here within that time. The page that hosts it writes its layout values before
// giving it bounds.
class TADeviceSelector : public FloatPrecisionComponent,
                         public juce::ChangeListener,
                         public juce::Timer
{
public:
    TADeviceSelector (juce::AudioDeviceManager& deviceManager, int minInputChannels, int maxInputChannels,
                      int minOutputChannels, int maxOutputChannels, bool showMidiInputOptions, bool showMidiOutputSelector,
                      bool showChannelsAsStereoPairs, bool hideAdvancedOptionsWithButton);
    ~TADeviceSelector() override;

    void setItemHeight (int itemHeight);
    juce::ListBox* getMidiInputSelectorListBox() const noexcept;

    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateAllControls();
    void updateDeviceType();
    void updateMidiOutput();
    void handleBluetoothButton();

    // The MIDI inputs as a tickable list (built only when asked for; never placed on this page).
    class MidiInputSelectorComponentListBox : public juce::ListBox,
                                              public juce::ListBoxModel
    {
    public:
        MidiInputSelectorComponentListBox (juce::AudioDeviceManager& manager, const juce::String& noItemsText);

        void updateDevices();
        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
        void returnKeyPressed (int row) override;
        void paint (juce::Graphics& g) override;

        juce::AudioDeviceManager& deviceManager;
        const juce::String noItemsMessage;
        juce::Array<juce::MidiDeviceInfo> items;

    private:
        void flipEnablement (int row);
    };

    juce::AudioDeviceManager& deviceManager;

    // Layout values, written by the hosting page (all but typeRowGap).
    float rowHeight = 1.0f;
    float labelHeight = 1.0f;
    float labelWidth = 1.0f;
    float typeRowGap = 1.0f;
    float controlX = 1.0f;
    float labelX = 1.0f;
    float rowGap = 1.0f;

    juce::SharedResourcePointer<TAFonts> fonts;
    std::unique_ptr<juce::ComboBox> deviceTypeDropDown;
    std::unique_ptr<juce::Label> deviceTypeDropDownLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> audioDeviceSettingsComp;
    juce::String audioDeviceSettingsCompType;
    int itemHeight = 24;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    const bool showChannelsAsStereoPairs;
    const bool hideAdvancedOptionsWithButton;
    juce::Array<juce::MidiDeviceInfo> listedMidiOutputs;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputsList;
    std::unique_ptr<juce::ComboBox> midiOutputSelector;
    std::unique_ptr<juce::Label> midiInputsLabel, midiOutputLabel;
    std::unique_ptr<juce::TextButton> bluetoothButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TADeviceSelector)
};

// The selector the "Input"/"Output" page creates.
class TAAudioDeviceSelectorComponent : public TADeviceSelector
{
public:
    using TADeviceSelector::TADeviceSelector;
    ~TAAudioDeviceSelectorComponent() override;
};
