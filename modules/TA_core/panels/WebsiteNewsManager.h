#pragma once

// Decides whether the editor shows the notification dots that tell the user the maker's store
// has something new, and remembers the last store version seen in the settings file.
// Held through std::shared_ptr by the editor; a scheduled check keeps only a weak reference.
class WebsiteNewsManager
{
public:
    inline static const juce::String lastStoreVersionCheckedKey { "last_store_version_checked" };
    static constexpr int checkDelayMs = 500;
    static constexpr int resultTimeoutMs = 2000;

    // Runs a task once after the delay, on the message thread.
    using Scheduler = std::function<void (int delayMs, std::function<void()> task)>;

    explicit WebsiteNewsManager (WebsiteNewsGetter& getter, SettingsManager* settings = nullptr);

    // Writes the store version seen (as a whole number) and hides the dots, news or not.
    void setWebsiteNewsChecked();

    // 500 ms later on the message thread: checkWebsiteNews, unless the manager is gone by then.
    static void checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager);
    static void checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager, const Scheduler& schedule);
    static std::function<void()> makeDeferredCheck (const std::shared_ptr<WebsiteNewsManager>& manager);

    // Asks the getter for news. With a record: when the user has checked before (the key is in
    // the settings file) the dots go on and the record's version becomes the one to store when
    // the user looks; otherwise the record's version is stored at once and no dot is shown.
    void checkWebsiteNews();

    std::function<void (bool)> setNotificationDotsVisible = [] (bool) {};
    double storeVersion = 1.0;
    WebsiteNewsGetter& getter;

private:
    SettingsManager& getSettings() const;

    SettingsManager* settings = nullptr;
};
