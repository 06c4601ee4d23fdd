#pragma once

// The feedback-protection switch: "Mute on" while ticked, "Mute off" otherwise. Its fill shows
// hover and press, not the ticked state.
class TAMuteToggleButton : public FloatPrecisionToggleButton
{
public:
    TAMuteToggleButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    const juce::String& getShownText() const noexcept { return getToggleState() ? onText : offText; }

    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
    const juce::String onText { "Mute on" };
    const juce::String offText { "Mute off" };
};

// The standalone application's "Input"/"Output" page: the feedback protection and, once set up
// with the holder's device manager, the device selector.
class TAStandaloneInOutSettingsComponent : public FloatPrecisionComponent
{
public:
    TAStandaloneInOutSettingsComponent();
    ~TAStandaloneInOutSettingsComponent() override;

    // Replaces the device selector by one for 0..maxInputs inputs and 0..maxOutputs outputs
    // (no MIDI options) and binds the feedback-protection toggle to muteInput.
    void setup (juce::AudioDeviceManager& devices, int maxInputs, int maxOutputs, juce::Value& muteInput);

    void paint (juce::Graphics& g) override;
    void resized() override;

    TAMuteToggleButton muteToggle;
    std::unique_ptr<TAAudioDeviceSelectorComponent> deviceSelector;
    CendraCentredLabel feedbackLabel { "feedback protection:_label", "Feedback protection:" };

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAComponentNames> componentNames;
    // The settings look, installed on the page so the device rows inside take it too.
    TASettingsLookAndFeel pageLookAndFeel;
};
