#pragma once

// "Save recording": a name field with "Save" and "Don't save". Its own veil dims it while the
// confirmation pop-up asks about discarding the take.
class RecordingPopupWindow : public TAPopupWindow
{
public:
    RecordingPopupWindow();
    ~RecordingPopupWindow() override;

    void addComponents() override;
    void placeComponents() override;

    // Puts "riff_" + the local date and time + "_" into the name field.
    void createDefaultFileName();
    static juce::String makeDefaultFileName (juce::Time time);

    std::function<void (juce::StringRef)> saveRecordingClicked = [] (juce::StringRef) {};
    std::function<void()> deleteRecordingClicked = [] {};

    TAPopupTextEditorLookAndFeel textEditorLookAndFeel;
    CendraCentredLabel titleLabel { "textLabel", "Save recording" };
    TAPopupTextEditor nameEditor;
    TAPopupButton saveButton { "Save", PopupButtonType::primary };
    TAPopupButton dontSaveButton { "Don't save", PopupButtonType::standard };
};
