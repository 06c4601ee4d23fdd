/*
 * Checks how the editor is wired to its processor through the settings page, the gate window and
 * the burger menu, using EditorFixture's editor and processor and the helpers below. Parameter and
 * state changes made on a separate std::thread must leave the page alone until
 * dispatchPendingMessages delivers the posted refresh, so the tests assert the stale view first
 * and the updated view after. The menu tests swap the editor's systemOpener for a lambda that
 * records its arguments, so nothing is actually launched. The last test holds a WebsiteNewsManager
 * only through a shared_ptr and a deferred check, and shows that the check does not keep the
 * manager alive.
 */
#include "EditorTestHarness.h"
#include "TestLogCapture.h"

#include <thread>

namespace
{
using namespace ta::test;

// This dereferences without a null check, so the processor's parameter state must hold a parameter
// with this ID or the test crashes here.
juce::RangedAudioParameter& dspQuality (TorvaneProcessor& p)
{
    return *p.getParameterState().getParameter ("DSP-Quality");
}

// The page shows "High": its left box is ticked and the right one is not.
bool showsHighQuality (const TASettingsComponent& page)
{
    // The row is looked up by its visible caption; a missing row is recorded as a failure and
    // reported as false rather than dereferenced.
    auto* row = page.getToggleRow ("DSP quality:");
    EXPECT_NE (row, nullptr);
    if (row == nullptr)
        return false;
    // The two boxes must disagree, so a row with both ticked or both clear fails here; the result
    // then follows the left box alone.
    EXPECT_NE (row->onButton.getToggleState(), row->offButton.getToggleState());
    return row->onButton.getToggleState();
}

// This is the same check as showsHighQuality, applied to the input-mode row, where a ticked left
// box means mono.
bool showsMono (const TASettingsComponent& page)
{
    auto* row = page.getToggleRow ("Input mode:");
    EXPECT_NE (row, nullptr);
    if (row == nullptr)
        return false;
    EXPECT_NE (row->onButton.getToggleState(), row->offButton.getToggleState());
    return row->onButton.getToggleState();
}

// The new thread is joined before returning, so by the time the caller checks the page the change
// has happened and any message it posted is queued.
void setFromAnotherThread (juce::RangedAudioParameter& parameter, float normalised)
{
    std::thread host ([&] { parameter.setValueNotifyingHost (normalised); });
    host.join();
}

TEST (SettingsWiring, DspQualityChangedOnAnotherThreadRefreshesThePageOnTheMessageThread)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The test starts from normalised 0 so the page opens showing Normal; dispatching first lets
    // any refresh this posts land before the page is opened.
    dspQuality (*f.processor).setValueNotifyingHost (0.0f);
    dispatchPendingMessages();
    click (e.burgerDropDownMenu.settingsButton);
    auto& page = e.preferencesWindow.getSettingsComponent();
    ASSERT_FALSE (showsHighQuality (page));
    setFromAnotherThread (dspQuality (*f.processor), 1.0f);
    EXPECT_FALSE (showsHighQuality (page)); // nothing touched the page off the message thread
    // Only delivering the queued message brings the page up to date.
    dispatchPendingMessages();
    EXPECT_TRUE (showsHighQuality (page));

    // A host state holding "Normal" while the page shows "High".
    setFromAnotherThread (dspQuality (*f.processor), 0.0f);
    // Going back to 0 after the page shows High checks that the refresh also clears the box, not
    // only sets it.
    dispatchPendingMessages();
    EXPECT_FALSE (showsHighQuality (page));
}

TEST (SettingsWiring, PostedRefreshAfterTheEditorClosedDoesNothing)
{
    EditorFixture f;
    // This queues a refresh for the editor and then deletes the editor before the message is
    // delivered; the test passes if dispatching afterwards does not crash.
    setFromAnotherThread (dspQuality (*f.processor), 1.0f);
    f.editor.reset();
    dispatchPendingMessages();
    SUCCEED();
}

TEST (SettingsWiring, PageChoicesReachTheProcessor)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& page = e.preferencesWindow.getSettingsComponent();

    page.setUltraQualityStatus (true);
    // convertFrom0to1 maps the normalised value onto the parameter's own range, and rounding gives
    // the choice index: 1 after the ultra setting, 0 after it is cleared.
    EXPECT_EQ (juce::roundToInt (dspQuality (*f.processor).convertFrom0to1 (dspQuality (*f.processor).getValue())), 1);
    page.setUltraQualityStatus (false);
    EXPECT_EQ (juce::roundToInt (dspQuality (*f.processor).convertFrom0to1 (dspQuality (*f.processor).getValue())), 0);

    page.setMonoStatus (false);
    // The input mode is kept as a property of the processor's GUI state tree rather than as a
    // parameter, so it is read back from there.
    EXPECT_FALSE ((bool) f.processor->getGuiState().getProperty ("monoInputMode"));
    page.setMonoStatus (true);
    EXPECT_TRUE ((bool) f.processor->getGuiState().getProperty ("monoInputMode"));
}

TEST (SettingsWiring, PageShowsTheInputModeOfTheProcessor)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& page = e.preferencesWindow.getSettingsComponent();

    f.processor->setMonoOn (false);
    // refreshSettingsComponent is called explicitly so the page is read only after it has copied
    // the processor's input mode and stereo availability.
    e.refreshSettingsComponent (page);
    EXPECT_TRUE (page.isStereoAvailable);
    EXPECT_FALSE (showsMono (page));

    f.processor->setMonoOn (true);
    e.refreshSettingsComponent (page);
    EXPECT_TRUE (showsMono (page));
}

TEST (SettingsWiring, SingleInputProcessorOffersNoInputModeChoice)
{
    EditorFixture f;
    auto layout = f.processor->getBusesLayout();
    // A mono first input bus leaves a single input channel, so there is no stereo mode to choose.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // setBusesLayout returns false when the processor rejects a layout; the rest of the test needs
    // this layout to be accepted.
    ASSERT_TRUE (f.processor->setBusesLayout (layout));
    dispatchPendingMessages();

    auto& page = f.editor->preferencesWindow.getSettingsComponent();
    f.editor->refreshSettingsComponent (page);
    EXPECT_FALSE (page.isStereoAvailable);
    // With stereo unavailable the page has no Input mode row at all.
    EXPECT_EQ (page.getToggleRow ("Input mode:"), nullptr);
}

TEST (SettingsWiring, InputChannelCountFromAnotherThreadIsHandledOnTheMessageThread)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& page = e.preferencesWindow.getSettingsComponent();
    // The page is put in the wrong state first, so a later true can only come from the posted
    // refresh.
    page.setIsStereoAvailable (false);

    // The posted refresh reads the processor itself (two inputs); any change of the key posts it.
    std::thread host ([&] { f.processor->getGuiState().setProperty ("numInputChannels", 1, nullptr); });
    // After the join the property is set, but the page still shows false until the message thread
    // runs the refresh.
    host.join();
    EXPECT_FALSE (page.isStereoAvailable);
    dispatchPendingMessages();
    EXPECT_TRUE (page.isStereoAvailable);
}

TEST (SettingsWiring, OpeningThePreferencesTwiceKeepsItsBitOnlyWhileVisible)
{
    EditorFixture f;
    auto& e = *f.editor;
    click (e.burgerDropDownMenu.settingsButton);
    // Opening the preferences sets 0x04 in guiMode, and clicking the veil clears it again.
    EXPECT_EQ (e.guiMode, 0x04);
    e.onVeilClicked();
    EXPECT_EQ (e.guiMode, 0);
    // The second opening must set the bit again rather than toggle it away.
    click (e.burgerDropDownMenu.settingsButton);
    EXPECT_TRUE (e.preferencesWindow.isVisible());
    EXPECT_EQ (e.guiMode, 0x04);
}

TEST (SettingsWiring, GateWindowFollowsItsOnOffSwitch)
{
    EditorFixture f;
    auto& e = *f.editor;
    auto& gate = e.gateSettingsWindow.getGateSettingsComponent();
    juce::SharedResourcePointer<TAColors> colours;

    // Each pass sets the switch without a notification before opening, so only
    // openGateSettingsWindow can bring the controls in line with it.
    for (const bool on : { false, true })
    {
        gate.onOffSwitch.setValue (on ? 1.0 : 0.0, juce::dontSendNotification);
        e.openGateSettingsWindow();
        EXPECT_EQ (e.guiMode, 0x08);
        EXPECT_EQ (gate.thresholdSlider.isEnabled(), on);
        EXPECT_EQ (gate.modeSwitch.isEnabled(), on);
        // Both captions are compared with the shared palette by index, using one index when the
        // gate is on and another when it is off.
        EXPECT_EQ (gate.softLabel.findColour (juce::Label::textColourId), (*colours)[on ? 11 : 13]);
        EXPECT_EQ (gate.hardLabel.findColour (juce::Label::textColourId), (*colours)[on ? 11 : 13]);
        e.closeGateSettingsWindow();
        EXPECT_EQ (e.guiMode, 0);
    }
}

TEST (MenuWiring, SeeOurProductsOpensThePageAndHidesTheNewsDots)
{
    EditorFixture f;
    auto& e = *f.editor;
    juce::StringArray launched;
    // The launcher is replaced with a lambda that keeps its arguments and reports success, so the
    // click opens nothing.
    e.systemOpener = ta::SystemOpener ([&] (const juce::StringArray& args) { launched = args; return true; });

    e.websiteNewsManager->setNotificationDotsVisible (true);
    EXPECT_TRUE (e.newsDots);

    click (e.burgerDropDownMenu.productsButton);
    EXPECT_FALSE (e.newsDots);
    // Exactly two arguments are expected; the second is the address, which must start with the
    // products page and end with the query string below.
    ASSERT_EQ (launched.size(), 2);
    EXPECT_TRUE (launched[1].startsWith (TarvikEditorBase::productsPageAddress));
    EXPECT_TRUE (launched[1].endsWith ("?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneKRV450"));
}

TEST (MenuWiring, MissingManualOpensNothing)
{
    EditorFixture f;
    auto& e = *f.editor;
    int launches = 0;
    e.systemOpener = ta::SystemOpener ([&] (const juce::StringArray&) { ++launches; return true; });
    // The manual is absent here, so the click must launch nothing, while the path it would use is
    // still checked.
    ASSERT_FALSE (TarvikEditorBase::getManualFile().exists());

    click (e.burgerDropDownMenu.manualButton);
    EXPECT_EQ (launches, 0);
    // Only the end of the path is compared, so the check does not depend on the user's home
    // folder.
    EXPECT_TRUE (TarvikEditorBase::getManualFile().getFullPathName().endsWith (
        "Application Support/Tarvik Audio/Torvane - KRV 450/Torvane - KRV 450 - User Manual.pdf"));
}
} // namespace

namespace
{
// The news check fires 500 ms after the editor opens and reads the processor's news getter; an
// editor closed (and its processor deleted) before then must leave nothing for it to reach.
TEST (MenuWiring, PendingNewsCheckDoesNotOutliveTheEditor)
{
    WebsiteNewsGetter getter;
    auto manager = std::make_shared<WebsiteNewsManager> (getter);
    std::weak_ptr<WebsiteNewsManager> observed = manager;
    // The check is built from the shared_ptr; the expired() test below shows that the returned
    // callable holds no strong reference to the manager.
    const auto pendingCheck = WebsiteNewsManager::makeDeferredCheck (manager);

    manager.reset(); // the editor closes
    EXPECT_TRUE (observed.expired());
    // Called after the manager is gone, it must simply return.
    pendingCheck(); // the timer fires: nothing to check any more
}
} // namespace
