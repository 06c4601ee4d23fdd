#pragma once

// Holds the address of the maker's news document. Nothing in this product starts a fetch,
// so no network request is ever made.
class WebsiteNewsGetter
{
public:
    WebsiteNewsGetter() = default;

    juce::String getEndpoint() const { return endpoint; }
    juce::var getPendingResult() const { return pendingResult; }

private:
    juce::String endpoint { "https://tarvikaudio.example/news/news.json" };
    juce::var pendingResult;
};
