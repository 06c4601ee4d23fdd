TAPreferencesWindow::TAPreferencesWindow (bool isStandalone, bool showDspQuality)
    : PopupWrapper (std::make_unique<TASettingsComponent> (isStandalone, showDspQuality))
{
    getSettingsComponent().onShowValuePopupsChange = [this] (bool show) { onShowValuePopupsChange (show); };
}
