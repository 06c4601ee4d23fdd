#pragma once

// The content of the plug-in's preferences window: the settings page under the title
// "Audio Settings". The page starts a little above the content and paints over the title's area.
class TAPreferencesComponent : public FloatPrecisionComponent
{
public:
    TAPreferencesComponent (bool isStandalone, bool showDspQuality);

    void resized() override;

    CendraLabel titleLabel { "Audio Settings", juce::Justification::centred };
    TASettingsComponent settingsPage;
    float headerHeight = 0.0f;

private:
    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
};

// The plug-in's preferences window: a wrapper around the settings page that draws no body of its
// own. The editor sizes it from the page's rows each time it opens.
class TAPreferencesWindow : public PopupWrapper
{
public:
    TAPreferencesWindow (bool isStandalone, bool showDspQuality);

    void paint (juce::Graphics&) override {}

    TASettingsComponent& getSettingsComponent() const noexcept { return preferences->settingsPage; }

    TAPreferencesComponent* const preferences;
};
