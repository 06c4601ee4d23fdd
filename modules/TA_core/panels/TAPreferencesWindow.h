#pragma once

// The plug-in's preferences window: a wrapper whose content is the settings page.
class TAPreferencesWindow : public PopupWrapper
{
public:
    TAPreferencesWindow (bool isStandalone, bool showDspQuality);

    TASettingsComponent& getSettingsComponent() const noexcept { return *static_cast<TASettingsComponent*> (getContent()); }

    // The user switched value pop-ups on (true) or off.
    std::function<void (bool)> onShowValuePopupsChange = [] (bool) {};
};
