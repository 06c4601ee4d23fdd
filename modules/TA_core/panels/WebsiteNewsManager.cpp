WebsiteNewsManager::WebsiteNewsManager (WebsiteNewsGetter& getter, SettingsManager* settingsToUse)
    : newsGetter (getter), settings (settingsToUse)
{
}

SettingsManager& WebsiteNewsManager::getSettings() const
{
    return settings != nullptr ? *settings : *SettingsManager::singletonHolder.get();
}

void WebsiteNewsManager::setWebsiteNewsChecked()
{
    getSettings().setIntSetting (lastStoreVersionCheckedKey, lastSeenStoreVersion);
    setNotificationDotsVisible (false);
}

void WebsiteNewsManager::checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager)
{
    juce::Timer::callAfterDelay (500, makeDeferredCheck (manager));
}

std::function<void()> WebsiteNewsManager::makeDeferredCheck (const std::shared_ptr<WebsiteNewsManager>& manager)
{
    return [weak = std::weak_ptr<WebsiteNewsManager> (manager)]
    {
        if (auto alive = weak.lock())
            alive->checkWebsiteNews();
    };
}

void WebsiteNewsManager::checkWebsiteNews()
{
    const auto news = newsGetter.getPendingResult();
    if (! news.isObject())
        return;

    const auto version = (int) news.getProperty ("version", 0);
    lastSeenStoreVersion = version;
    if (getSettings().settingExists (lastStoreVersionCheckedKey) && version > getSettings().getIntSettingFor (lastStoreVersionCheckedKey))
        setNotificationDotsVisible (true);
    getSettings().setIntSetting (lastStoreVersionCheckedKey, version);
}
