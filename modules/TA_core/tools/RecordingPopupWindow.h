#pragma once

// "Save recording": a name field with "Save" and "Don't save". Its own veil dims it while the
// confirmation pop-up asks about discarding the take. A save that failed shows a short error
// under the buttons; the next edit of the name clears it.
class RecordingPopupWindow : public TAPopupWindow
{
public:
    RecordingPopupWindow();
    ~RecordingPopupWindow() override;

    void addComponents() override;
    void placeComponents() override;

    // Puts the proposed name for now into the field ("Save" becomes enabled).
    void createDefaultFileName();
    // "riff_" + year_month_day_hour-minute with AM or PM + "_", e.g. riff_2024_03_05_07-42PM_ at
    // 7:42 in the evening. AM and PM are written here, not by the C library, whose locale may
    // leave them out.
    static juce::String makeDefaultFileName (juce::Time localTime);

    void showSaveError (const juce::String& message);
    void clearSaveError();

    std::function<void (juce::StringRef)> saveRecordingClicked = [] (juce::StringRef) {};
    std::function<void()> deleteRecordingClicked = [] {};

    TAPopupTextEditorLookAndFeel textEditorLookAndFeel;
    CendraCentredLabel titleLabel { "textLabel", "Save recording" };
    TAPopupTextEditor nameEditor;
    TAPopupButton saveButton { "Save", PopupButtonType::primary };
    TAPopupButton dontSaveButton { "Don't save", PopupButtonType::standard };
    CendraCentredLabel errorLabel { "errorLabel", {} };

private:
    juce::SharedResourcePointer<TAColors> taColours;
};
