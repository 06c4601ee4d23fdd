#pragma once

// The settings page that both settings windows show: titled sections of rows, kept in the order
// "Audio", "Preferences", "Recording".
//
// The page changes nothing in the processor by itself: each choice goes to a callback that the
// editor assigns (setMonoStatus, setUltraQualityStatus, setValuePopupsStatus); the "Format:",
// "Save to:" and "Show values:" rows also write their settings keys. When a window opens, its
// owner pushes the processor's state in (setIsStereoAvailable, refreshMonoStereoButtons,
// setLastQualityState), which neither calls a callback nor writes a key. Message thread only.
class TASettingsComponent : public FloatPrecisionComponent
{
public:
    inline static const juce::String audioSectionTitle { "Audio" };
    inline static const juce::String preferencesSectionTitle { "Preferences" };
    inline static const juce::String recordingSectionTitle { "Recording" };
    inline static const juce::String dspQualityTitle { "DSP quality:" };
    inline static const juce::String inputModeTitle { "Input mode:" };
    inline static const juce::String formatTitle { "Format:" };
    inline static const juce::String saveToTitle { "Save to:" };
    inline static const juce::String showValuesTitle { "Show values:" };
    inline static const juce::String dontShowValuePopupsKey { "dont-show-value-popups" };
    inline static const juce::String oggFormatKey { "rec-ogg-format" };

    static constexpr int inputModeRadioGroup = 121;
    static constexpr int dspQualityRadioGroup = 123;
    static constexpr int formatRadioGroup = 124;
    static constexpr int showValuesRadioGroup = 126;

    // showRecording: the "Recording" section (the standalone application); showDspQuality: the
    // "DSP quality:" row.
    TASettingsComponent (bool showRecording, bool showDspQuality);
    ~TASettingsComponent() override;

    // Adds or removes the "Input mode:" row, then lays the page out again.
    void setIsStereoAvailable (bool available);
    void refreshMonoStereoButtons (bool mono);
    void setLastQualityState (bool high);
    // The "Preferences" section with its "Show values:" row (once).
    void addShowValuePopupsSettingsOption();

    void updateSection (const juce::String& title, bool shouldExist);
    TASettingsSectionComponent* getSection (const juce::String& title) const;
    TASettingsSectionComponent* getAudioSection() const { return getSection (audioSectionTitle); }
    TASettingsSectionComponent* getRecordingSection() const { return getSection (recordingSectionTitle); }
    TASettingsSectionComponent* getSettingsSection() const { return getSection (preferencesSectionTitle); }
    // The toggle row of that title in any section; null when there is none.
    TAToggleSettingComponent* getToggleRow (const juce::String& rowTitle) const;
    void addStereoOption();
    void removeStereoOption();
    juce::String getLongestTitle() const;
    juce::String getLongestOnText() const;

    // The lengths a section of a page W wide is laid out with, and its height before the
    // "Audio" section's factor.
    static void setSectionMetrics (TASettingsSectionComponent& section, float pageWidth);
    static float getSectionHeight (int numRows, float pageWidth);

    void resized() override;
    void paint (juce::Graphics& g) override;

    struct SectionSorter
    {
        // "Recording" last; the others in natural, case-insensitive order of their titles.
        static int compareElements (TASettingsSectionComponent* a, TASettingsSectionComponent* b);
    };

    std::function<void (bool)> setMonoStatus = [] (bool) {};
    std::function<void (bool)> setUltraQualityStatus = [] (bool) {};
    std::function<void (bool)> setValuePopupsStatus = [] (bool) {};

    // First member: the sections refer to it while they exist.
    TASettingsLookAndFeel lookAndFeel;
    bool isStereoAvailable = false;
    const bool showRecording;
    const bool showDspQuality;
    juce::OwnedArray<TASettingsSectionComponent> sections;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAComponentNames> names;
};
