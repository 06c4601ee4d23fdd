#pragma once

// The standalone application's settings window: a settings page and the audio page.
class TATabbedSettingsWindow : public TAPopupWindow
{
public:
    TATabbedSettingsWindow (bool isStandalone, bool showDspQuality);

    void placeComponents() override;

    TASettingsComponent& getSettingsComponent() noexcept { return settingsComponent; }
    TAStandaloneInOutSettingsComponent& getInOutSettingsComponent() noexcept { return inOutSettingsComponent; }

    TASettingsComponent settingsComponent;
    TAStandaloneInOutSettingsComponent inOutSettingsComponent;
};
