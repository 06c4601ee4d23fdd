// Starts with the default news address and nothing pending; getWebsiteNews waits for a result
// handed in through setPendingNews.
WebsiteNewsGetter::WebsiteNewsGetter() : newsUrl (defaultNewsAddress) {}

WebsiteNewsGetter::~WebsiteNewsGetter() = default;

std::unique_ptr<WebsiteNews::WebsiteNewsInfo> WebsiteNewsGetter::getWebsiteNews (int timeoutMs)
{
    if (! pendingNews.valid())
        return {};

    // A negative timeout counts as zero, so the call only polls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    if (pendingNews.wait_until (deadline) != std::future_status::ready)
        return {};

    // get() leaves the future empty, so a result is delivered once.
    return std::make_unique<WebsiteNews::WebsiteNewsInfo> (pendingNews.get());
}
