/*
 * Tests how website news travels from a pending future to the notification dots. WebsiteNewsGetter
 * holds at most one pending result and hands it over once: nullptr while nothing is pending or
 * ready, and the stored exception when the fetch failed. WebsiteNewsManager reads the getter,
 * calls the dot callback and updates the stored-version setting and its own storeVersion. Checks
 * started through checkWebsiteNewsAsync or makeDeferredCheck must do nothing once the manager is
 * destroyed, and must leave the pending result in the getter. The last tests run the same path
 * through a real editor and its processor's getter.
 */
#include "PanelTestSupport.h"

#include <stdexcept>

namespace
{
using namespace ta::paneltest;
using WebsiteNews::WebsiteNewsInfo;
using WebsiteNews::WebsiteState;

// Builds a record whose state is allocated, so tests can dereference state->storeVersion after
// delivery.
WebsiteNewsInfo recordOf (int storeVersion)
{
    WebsiteNewsInfo info;
    info.state = std::make_unique<WebsiteState>();
    info.state->storeVersion = storeVersion;
    return info;
}

// The future is already satisfied, so even a zero-millisecond wait in getWebsiteNews finds it
// ready.
std::future<WebsiteNewsInfo> readyNews (WebsiteNewsInfo info)
{
    std::promise<WebsiteNewsInfo> promise;
    promise.set_value (std::move (info));
    return promise.get_future();
}

// The future holds an exception, so reading its value rethrows the runtime_error.
std::future<WebsiteNewsInfo> failedNews()
{
    std::promise<WebsiteNewsInfo> promise;
    promise.set_exception (std::make_exception_ptr (std::runtime_error ("connection refused")));
    return promise.get_future();
}

//==============================================================================
TEST (WebsiteNewsGetter, NothingPendingIsNoNewsAtOnce)
{
    WebsiteNewsGetter getter;
    // With nothing pending, the 2000 ms timeout is never spent waiting and the call returns
    // nullptr.
    EXPECT_EQ (getter.getWebsiteNews (2000), nullptr);
    EXPECT_TRUE (getter.newsUrl.toString (false).startsWith ("https://"));
}

TEST (WebsiteNewsGetter, AResultIsDeliveredOnce)
{
    WebsiteNewsGetter getter;
    getter.setPendingNews (readyNews (recordOf (7)));

    // The first call consumes the pending future, so the second call finds nothing pending even
    // with a long wait.
    const auto first = getter.getWebsiteNews (0);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (first->state, nullptr);
    EXPECT_EQ (first->state->storeVersion, 7);
    EXPECT_EQ (getter.getWebsiteNews (2000), nullptr);
}

TEST (WebsiteNewsGetter, ASlowResultStaysPendingForTheNextCall)
{
    WebsiteNewsGetter getter;
    std::promise<WebsiteNewsInfo> promise;
    getter.setPendingNews (promise.get_future());

    // Not ready within 0 ms gives nullptr but keeps the future pending, so the value set
    // afterwards is delivered by the next call.
    EXPECT_EQ (getter.getWebsiteNews (0), nullptr);
    promise.set_value (recordOf (3));
    const auto later = getter.getWebsiteNews (0);
    ASSERT_NE (later, nullptr);
    EXPECT_EQ (later->state->storeVersion, 3);
}

TEST (WebsiteNewsGetter, AStoredFailureReachesTheCaller)
{
    WebsiteNewsGetter getter;
    getter.setPendingNews (failedNews());
    // The failure is rethrown to the caller and the pending future is dropped with it, so the next
    // call sees nothing pending.
    EXPECT_THROW (getter.getWebsiteNews (0), std::runtime_error);
    EXPECT_EQ (getter.getWebsiteNews (0), nullptr);
}

//==============================================================================
class WebsiteNewsCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (temp.isValid());
        // Each visibility passed to the dot callback is recorded, so tests compare the exact
        // sequence of calls, not just the final state.
        manager->setNotificationDotsVisible = [this] (bool visible) { dotCalls.push_back (visible); };
    }

    ta::test::TemporaryFolder temp { "ta_news_tests" };
    SettingsManager settings { temp.folder.getChildFile ("Settings.xml") };
    WebsiteNewsGetter getter;
    // The manager is shared-owned so deferred checks can hold it weakly and the tests can destroy
    // it with reset.
    std::shared_ptr<WebsiteNewsManager> manager = std::make_shared<WebsiteNewsManager> (getter, &settings);
    std::vector<bool> dotCalls;
    const juce::String key = WebsiteNewsManager::lastStoreVersionCheckedKey;
};

TEST_F (WebsiteNewsCheck, OutcomesByResultAndStoredKey)
{
    enum class Pending
    {
        nothing,
        emptyResult,
        record,
        failure
    };
    struct Case
    {
        const char* label;
        Pending pending;
        bool keyStored;
        std::vector<bool> dots;
        double storeVersion;
        int keyAfter; // -1: no key
    };
    // Each row gives the pending result and whether the key holds 4, then the expected dot calls,
    // storeVersion and stored key. For example, "record, first run" writes 9 with no dots and
    // leaves storeVersion at 1.0, while "record, key stored" shows the dots, sets storeVersion to
    // 9 and keeps the key at 4.
    const Case cases[] = {
        { "no result, first run", Pending::nothing, false, {}, 1.0, -1 },
        { "no result, key stored", Pending::nothing, true, {}, 1.0, 4 },
        { "result without a record", Pending::emptyResult, true, {}, 1.0, 4 },
        // The first record ever seen is only remembered; it is news from the next run on.
        { "record, first run", Pending::record, false, {}, 1.0, 9 },
        // The stored version is not compared: a record shows the dots.
        { "record, key stored", Pending::record, true, { true }, 9.0, 4 },
        { "failed fetch", Pending::failure, true, {}, 1.0, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The fixture lives across all rows, so the key, dot calls and storeVersion are reset each
        // time. A storeVersion of 9.0 afterwards then shows that the record was taken.
        settings.removeSetting (key);
        if (c.keyStored)
            settings.setIntSetting (key, 4);
        dotCalls.clear();
        manager->storeVersion = 1.0;

        // Pending::nothing sets no future at all, and emptyResult delivers a record whose state is
        // null.
        if (c.pending == Pending::emptyResult)
            getter.setPendingNews (readyNews ({}));
        else if (c.pending == Pending::record)
            getter.setPendingNews (readyNews (recordOf (9)));
        else if (c.pending == Pending::failure)
            getter.setPendingNews (failedNews());

        // The capture is scoped to one row, so the warning is expected only in the failure row.
        ta::test::LogCapture log;
        manager->checkWebsiteNews();

        EXPECT_EQ (dotCalls, c.dots);
        EXPECT_DOUBLE_EQ (manager->storeVersion, c.storeVersion);
        EXPECT_EQ (settings.settingExists (key), c.keyAfter >= 0);
        if (c.keyAfter >= 0)
        {
            EXPECT_EQ (settings.getIntSettingFor (key), c.keyAfter);
        }
        EXPECT_EQ (log.has ("Warning: website news check failed"), c.pending == Pending::failure);
    }
}

TEST_F (WebsiteNewsCheck, RunsOnceHalfASecondLaterAndNeverAfterTheManagerIsGone)
{
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    // The fake scheduler stores the delay and task instead of running them, so the test decides
    // when the delay ends.
    const WebsiteNewsManager::Scheduler schedule = [&scheduled] (int delayMs, std::function<void()> task)
    { scheduled.emplace_back (delayMs, std::move (task)); };

    settings.setIntSetting (key, 2);
    getter.setPendingNews (readyNews (recordOf (5)));
    // Scheduling must not run the check, so no dot call may happen until the stored task is
    // invoked.
    WebsiteNewsManager::checkWebsiteNewsAsync (manager, schedule);
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_EQ (scheduled[0].first, 500);
    EXPECT_TRUE (dotCalls.empty()); // nothing before the delay

    scheduled[0].second(); // the delay is over
    EXPECT_EQ (dotCalls, std::vector<bool> { true });

    // Scheduled again, then the editor closes before the delay is over.
    getter.setPendingNews (readyNews (recordOf (6)));
    WebsiteNewsManager::checkWebsiteNewsAsync (manager, schedule);
    // Destroying the only strong owner before the task runs means the task must find the manager
    // gone and do nothing.
    manager.reset();
    scheduled[1].second();
    EXPECT_EQ (dotCalls, std::vector<bool> { true });
    // The pending result was left alone.
    const auto untouched = getter.getWebsiteNews (0);
    ASSERT_NE (untouched, nullptr);
    EXPECT_EQ (untouched->state->storeVersion, 6);
}

TEST_F (WebsiteNewsCheck, MarkingTheNewsSeenWritesTheVersionAndHidesTheDots)
{
    struct Case
    {
        double storeVersion;
        int written;
    };
    for (const auto& c : { Case { 1.0, 1 }, Case { 9.0, 9 }, Case { 9.75, 9 } })
    {
        dotCalls.clear();
        settings.removeSetting (key);
        manager->storeVersion = c.storeVersion;
        manager->setWebsiteNewsChecked();
        // A fresh SettingsManager on the same file reads the value back, so the write must have
        // reached the file. A storeVersion of 9.75 is written as 9.
        EXPECT_EQ (SettingsManager (temp.folder.getChildFile ("Settings.xml")).getIntSettingFor (key), c.written);
        EXPECT_EQ (dotCalls, std::vector<bool> { false });
    }
}

//==============================================================================
// The check as the product runs it: started by the editor, reading the processor's getter.
TEST (WebsiteNewsInTheEditor, NoNewsLeavesTheDotsOffAndAClosedEditorIsNeverReached)
{
    ProductEditor p;
    auto& e = *p.editor;
    // A use count of 1 means the editor holds the only strong reference, so closing the editor
    // destroys the manager.
    EXPECT_EQ (e.websiteNewsManager.use_count(), 1); // the scheduled check holds no strong reference

    e.websiteNewsManager->checkWebsiteNews();
    EXPECT_FALSE (e.menuButton.showNotificationDot);
    EXPECT_FALSE (e.burgerDropDownMenu.productsButton.hasNotificationDot);

    // A record arrives, but the editor closes before its check runs.
    auto& settings = *SettingsManager::singletonHolder.get();
    settings.setIntSetting (WebsiteNewsManager::lastStoreVersionCheckedKey, 1);
    p.processor->getWebsiteNewsGetter().setPendingNews (readyNews (recordOf (12)));
    // The deferred check is built while the editor lives, but it is invoked only after the editor
    // is reset. It must then leave the record with version 12 in the getter.
    const auto check = WebsiteNewsManager::makeDeferredCheck (e.websiteNewsManager);
    p.editor.reset();
    check();
    const auto untouched = p.processor->getWebsiteNewsGetter().getWebsiteNews (0);
    ASSERT_NE (untouched, nullptr);
    EXPECT_EQ (untouched->state->storeVersion, 12);
}

TEST (WebsiteNewsInTheEditor, ARecordLightsBothDots)
{
    ProductEditor p;
    auto& e = *p.editor;
    SettingsManager::singletonHolder.get()->setIntSetting (WebsiteNewsManager::lastStoreVersionCheckedKey, 1);
    p.processor->getWebsiteNewsGetter().setPendingNews (readyNews (recordOf (2)));

    // The check runs at once instead of after a delay, and it must light both the menu button dot
    // and the products button dot.
    WebsiteNewsManager::makeDeferredCheck (e.websiteNewsManager)();
    EXPECT_TRUE (e.menuButton.showNotificationDot);
    EXPECT_TRUE (e.burgerDropDownMenu.productsButton.hasNotificationDot);
    EXPECT_DOUBLE_EQ (e.websiteNewsManager->storeVersion, 2.0);
}
} // namespace
