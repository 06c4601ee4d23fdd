/*
 * Checks how the amp editor hosts the cabinet choice. It covers the IR selector combo box and the
 * items in its menu, and stock button handlers writing the processor's cabIrValue. It also covers
 * the popup's placement and scale inside the editor, the timer turning processor error flags into
 * one message, and a restored custom IR path selecting its item in this editor and in a later one.
 * Each test builds a fresh processor and editor through OpenEditor, whose timer is stopped, so
 * ticks happen only where a test calls timerCallback.
 */
#include "CabinetTestSupport.h"
#include "EditorTestSupport.h"

using editortest::OpenEditor;

TEST (AmpEditorCabinet, SelectorIsWiredIntoTheEditor)
{
    OpenEditor open;
    auto& ed = *open.editor;
    EXPECT_EQ (ed.irSelector.getName(), "IRs");
    EXPECT_EQ (&ed.irSelector.getLookAndFeel(), &ed.micSelectorLookAndFeel);
    EXPECT_EQ (ed.irSelector.getParentComponent(), &ed);
    EXPECT_EQ (ed.cabIrDropDownMenu.cab3Button, nullptr);
    EXPECT_EQ (ed.irSelector.widthSource(), ed.getWidth());
    EXPECT_EQ (ed.irSelector.countSource(), 2);
    EXPECT_EQ (ed.micSelectorLookAndFeel.getEditorWidth(), ed.getWidth());

    // Without a user response: the panel, the separator heading and "No Cab".
    juce::Array<int> ids;
    // Section headers are recorded as 0 so that headings and item ids can be compared in one
    // array.
    for (juce::PopupMenu::MenuItemIterator it (*ed.irSelector.getRootMenu()); it.next();)
        ids.add (it.getItem().isSectionHeader ? 0 : it.getItem().itemID);
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 0, 3 }));
    EXPECT_TRUE (ed.cabIrDropDownMenu.cab1Button->getToggleState());
}

TEST (AmpEditorCabinet, StockClicksWriteTheProcessorsCabinetValue)
{
    OpenEditor open;
    auto& ed = *open.editor;
    // The handlers are called directly, so only their effect is tested. cab2Button gives processor
    // value 3 and selector id 1, while No cab gives value 1 and id 3.
    ed.cabIrDropDownMenu.cab2Button->onClick();
    EXPECT_EQ (open.processor->cabIrValue.load(), 3);
    EXPECT_EQ (ed.cabMenuButton.cabState, 3);
    EXPECT_EQ (ed.irSelector.getSelectedId(), 1);
    ed.cabIrDropDownMenu.noCabButton.onClick();
    EXPECT_EQ (open.processor->cabIrValue.load(), 1);
    EXPECT_EQ (ed.cabMenuButton.cabState, 1);
    EXPECT_EQ (ed.irSelector.getSelectedId(), 3);
}

TEST (AmpEditorCabinet, PopupOpensInsideTheEditorScaledToItsWidth)
{
    OpenEditor open;
    auto& ed = *open.editor;
    ed.setSize (600, (int) (600.0f * TorvaneEditor::designAspectRatio));
    ed.irSelector.showPopup();
    EXPECT_TRUE (ed.irSelector.isPopupActive());
    EXPECT_NEAR (ed.micSelectorLookAndFeel.popupScale, 1.351f, 1e-3f);
    // The popup window is the currently modal component. Its parent must be the editor rather than
    // the desktop, and it draws through the shared rounded-corners effect.
    auto* window = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), &ed);
    EXPECT_EQ (window->getComponentEffect(), &RoundedCornersImageEffectFilter<TorvaneColors>::getShared());

    // A resize never leaves the list at its old place.
    ed.setSize (700, (int) (700.0f * TorvaneEditor::designAspectRatio));
    EXPECT_FALSE (ed.irSelector.isPopupActive());
    // Flushes messages queued by the resize and the popup closing before OpenEditor destroys the
    // editor.
    editortest::dispatchPendingMessages();
}

TEST (AmpEditorCabinet, TimerTickShowsALoadErrorOnceAndClearsTheFlags)
{
    OpenEditor open;
    auto& ed = *open.editor;
    // With both flags set, one tick shows the read-error text and clears both flags.
    open.processor->customIrTooLongError = true;
    open.processor->customIrReadError = true;
    ed.timerCallback();
    EXPECT_TRUE (ed.irErrorPopup.isVisible());
    EXPECT_EQ (ed.irErrorPopup.messageLabel.getText(), "Couldn't read file");
    EXPECT_FALSE (open.processor->customIrTooLongError.load());
    EXPECT_FALSE (open.processor->customIrReadError.load());
}

TEST (AmpEditorCabinet, StateLoadSelectsTheRestoredResponse)
{
    // Two short WAVs are written into the folder, but only b.wav is loaded.
    ta::test::TemporaryFolder temp { "cab-editor" };
    for (auto name : { "a.wav", "b.wav" })
        ASSERT_TRUE (cabtest::writeTestWav (temp.folder.getChildFile (name), 0.05));

    OpenEditor open;
    auto& ed = *open.editor;
    ASSERT_TRUE (open.processor->setCustomIRPath (temp.folder.getChildFile ("b.wav").getFullPathName()));
    // The editor-side result of onSetStateUpdate shows only after pending messages run: cab state
    // 2, selector id 5 and the file name as the row text.
    open.processor->onSetStateUpdate();
    editortest::dispatchPendingMessages();
    EXPECT_EQ (ed.cabMenuButton.cabState, 2);
    EXPECT_EQ (ed.irSelector.getSelectedId(), 5);
    EXPECT_EQ (ed.customIrItem.toggleButton.getButtonText(), "b.wav");
    EXPECT_TRUE (ed.cabIrDropDownMenu.loadIrButton.getToggleState());

    // A new editor on the same processor shows the same choice.
    open.close();
    // Only the editor is recreated. The processor keeps the loaded path, so the new editor must
    // rebuild the selection from it.
    open.open();
    EXPECT_EQ (open.editor->irSelector.getSelectedId(), 5);
    EXPECT_TRUE (open.editor->customIrItem.toggleButton.getToggleState());
}
