#pragma once

// The information icon of the "Format:" row; its hover shows the row's hint.
class TAOggInfoIconComponent : public FloatPrecisionComponent
{
public:
    TAOggInfoIconComponent();

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    std::function<void()> onMouseEnter = [] {};
    std::function<void()> onMouseExit = [] {};
    juce::Image icon;
};

// ".WAV" or ".OGG", with an information icon. The hint belongs to the row but lives on the
// page (hintParent), so that it can spread over the neighbouring rows.
class TAFormatToggleSettingsComponent : public TAToggleSettingComponent
{
public:
    inline static const juce::String hintText { "'OGG' files take less space on your drive.\n"
                                                "They can be opened in most major DAWs,\n"
                                                "and audio players, such as VLC." };

    TAFormatToggleSettingsComponent (FloatPrecisionComponent* hintParent, const juce::String& title,
                                     const juce::String& settingKey, int radioGroupId);
    ~TAFormatToggleSettingsComponent() override;

    void resized() override;

    juce::Component::SafePointer<FloatPrecisionComponent> hintParent;
    TAOggInfoIconComponent infoIcon;
    CendraLabel hintLabel { "hint_label", hintText, juce::Justification::centredLeft };

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// "Browse...": a flat button that paints itself (the device page's mute toggle shares the look
// through paintFlatButton).
class TARecordingDirectoryPickerButton : public FloatPrecisionTextButton
{
public:
    TARecordingDirectoryPickerButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    static void paintFlatButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text,
                                 bool highlighted, bool down);
};

// "Save to:": the recordings folder and a "Browse..." button that picks another one. The chooser
// only reads the file system: it neither creates nor changes a folder.
class TALocationSelectorComponent : public TABaseSettingsComponent
{
public:
    inline static const juce::String recordingsFolderKey { "rec-folder-dir" };
    inline static const juce::String chooserTitle { "Choose a directory" };
    inline static const juce::String chooserPattern { "*.wav" };
    static constexpr int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

    explicit TALocationSelectorComponent (const juce::String& title);
    ~TALocationSelectorComponent() override;

    void openRecFolderPicker();
    // The chooser's answer: an empty file (cancelled) changes nothing.
    void handleChooserResult (const juce::File& chosen);
    juce::String getOnText() const override { return {}; }

    void resized() override;

    // What a chooser was made with (the framework's chooser does not tell).
    struct ChooserRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        int flags = 0;
    };

    // Launches the chooser; tests replace it to answer in its place.
    std::function<void (juce::FileChooser&, const ChooserRequest&, std::function<void (const juce::FileChooser&)>)> launchFileChooser =
        [] (juce::FileChooser& chooser, const ChooserRequest& request, std::function<void (const juce::FileChooser&)> callback)
    { chooser.launchAsync (request.flags, std::move (callback)); };

    TARecordingDirectoryPickerButton browseButton;
    CendraLabel pathLabel { "path_label", "Directory:", juce::Justification::left };
    std::unique_ptr<juce::FileChooser> folderChooser;
    juce::File defaultFolder;
    // Written by the section before each layout: where the folder text starts.
    float secondLabelX = 0.0f;

private:
    juce::SharedResourcePointer<TAComponentNames> names;
    juce::SharedResourcePointer<TAColors> colours;
};
