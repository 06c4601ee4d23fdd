#pragma once

// Tells the editor when the maker has news the user has not seen, and records what was seen.
// Held through std::shared_ptr: a pending check keeps its own copy.
class WebsiteNewsManager
{
public:
    inline static const juce::String lastStoreVersionCheckedKey { "last_store_version_checked" };

    explicit WebsiteNewsManager (WebsiteNewsGetter& getter, SettingsManager* settings = nullptr);

    // Stores the last seen store version and hides the notification dots.
    void setWebsiteNewsChecked();

    // 500 ms later on the message thread: asks the getter for news; when there is some and the
    // user has checked before, shows the notification dots; stores the news version.
    // The pending check does not keep the manager alive: the getter it reads belongs to the
    // processor, so once the editor that owns the manager has closed, the check does nothing.
    static void checkWebsiteNewsAsync (std::shared_ptr<WebsiteNewsManager>& manager);
    static std::function<void()> makeDeferredCheck (const std::shared_ptr<WebsiteNewsManager>& manager);
    void checkWebsiteNews();

    std::function<void (bool)> setNotificationDotsVisible = [] (bool) {};

private:
    SettingsManager& getSettings() const;

    WebsiteNewsGetter& newsGetter;
    SettingsManager* settings = nullptr;
    int lastSeenStoreVersion = 0;
};
