#pragma once

// The settings page of the settings and preferences windows: input mode, DSP quality and, once
// added, whether value pop-ups are shown.
class TASettingsComponent : public FloatPrecisionComponent
{
public:
    inline static const juce::String dontShowValuePopupsKey { "dont-show-value-popups" };

    TASettingsComponent (bool isStandalone, bool showDspQuality);

    // Shows or removes the "Input mode:" row.
    void setIsStereoAvailable (bool available);
    void refreshMonoStereoButtons (bool mono);
    void setLastQualityState (bool high);
    // Adds the "Show values:" row once; writes false for the key when it is missing.
    void addShowValuePopupsSettingsOption();

    std::vector<TASettingsSectionComponent*> getSections();

    void resized() override;

    std::function<void (bool)> setMonoStatus = [] (bool) {};
    std::function<void (bool)> setUltraQualityStatus = [] (bool) {};
    std::function<void (bool)> onShowValuePopupsChange = [] (bool) {};

    // What the rows show.
    bool isStereoAvailable = true;
    bool monoSelected = true;
    bool highQualitySelected = false;
    bool hasShowValuePopupsRow = false;

    FloatPrecisionToggleButton monoButton;
    FloatPrecisionToggleButton stereoButton;
    FloatPrecisionToggleButton normalQualityButton;
    FloatPrecisionToggleButton highQualityButton;
    FloatPrecisionToggleButton showValuePopupsButton;

    TASettingsSectionComponent generalSection { "General" };
    TASettingsSectionComponent preferencesSection { "Preferences" };

    const bool isStandalone;
    const bool showDspQuality;

private:
    void refreshRowCounts();
};
