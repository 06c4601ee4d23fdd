WebsiteNewsManager::WebsiteNewsManager (WebsiteNewsGetter& getterToUse, SettingsManager* settingsToUse)
    : getter (getterToUse), settings (settingsToUse)
{
}

SettingsManager& WebsiteNewsManager::getSettings() const
{
    return settings != nullptr ? *settings : *SettingsManager::singletonHolder.get();
}

void WebsiteNewsManager::setWebsiteNewsChecked()
{
    getSettings().setIntSetting (lastStoreVersionCheckedKey, (int) storeVersion);
    setNotificationDotsVisible (false);
}

void WebsiteNewsManager::checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager)
{
    checkWebsiteNewsAsync (manager, [] (int delayMs, std::function<void()> task) { juce::Timer::callAfterDelay (delayMs, std::move (task)); });
}

void WebsiteNewsManager::checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager, const Scheduler& schedule)
{
    schedule (checkDelayMs, makeDeferredCheck (manager));
}

std::function<void()> WebsiteNewsManager::makeDeferredCheck (const std::shared_ptr<WebsiteNewsManager>& manager)
{
    // The getter belongs to the processor and the dots to the editor: once the editor that owns
    // the manager has closed, the check must reach neither.
    return [weak = std::weak_ptr<WebsiteNewsManager> (manager)]
    {
        if (auto alive = weak.lock())
            alive->checkWebsiteNews();
    };
}

void WebsiteNewsManager::checkWebsiteNews()
{
    std::unique_ptr<WebsiteNews::WebsiteNewsInfo> news;
    try
    {
        news = getter.getWebsiteNews (resultTimeoutMs);
    }
    catch (const std::exception& e)
    {
        // A failed fetch is no news; this runs on the message thread, where nothing else would catch it.
        juce::Logger::writeToLog ("Warning: website news check failed: " + juce::String (e.what()));
        return;
    }
    catch (...)
    {
        juce::Logger::writeToLog ("Warning: website news check failed");
        return;
    }

    if (news == nullptr || news->state == nullptr)
        return;

    const auto version = news->state->storeVersion;
    auto& store = getSettings();
    if (store.settingExists (lastStoreVersionCheckedKey))
    {
        setNotificationDotsVisible (true);
        storeVersion = version;
    }
    else
    {
        store.setIntSetting (lastStoreVersionCheckedKey, version);
    }
}
