#pragma once

#include <chrono>
#include <future>
#include <memory>

namespace WebsiteNews
{
// One news record of the maker's store.
struct WebsiteState
{
    int storeVersion = 0;
    juce::URL url; // never opened by this program
};

// The result of one check: empty when it carries no record.
struct WebsiteNewsInfo
{
    std::unique_ptr<WebsiteState> state;
};
} // namespace WebsiteNews

// Holds the address of the maker's news document and a slot for a pending result. This program
// has no network code: nothing fills the slot, so every check finds no news.
class WebsiteNewsGetter
{
public:
    inline static const juce::String defaultNewsAddress { "https://storage.tarvikaudio.example/news/ta.json" };

    WebsiteNewsGetter();
    ~WebsiteNewsGetter();

    // Empty at once when nothing is pending; empty when the pending result is not ready within
    // timeoutMs (it stays pending for a later call); otherwise the result, handed over once. A
    // failure stored in the result is passed on to the caller.
    std::unique_ptr<WebsiteNews::WebsiteNewsInfo> getWebsiteNews (int timeoutMs);

    // Where a result would come from; tests hand one in here.
    void setPendingNews (std::future<WebsiteNews::WebsiteNewsInfo> news) { pendingNews = std::move (news); }

    juce::URL newsUrl;

private:
    std::future<WebsiteNews::WebsiteNewsInfo> pendingNews;
};
