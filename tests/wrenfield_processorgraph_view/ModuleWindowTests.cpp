/*
 * Checks the windows a graph editor panel opens for a node: which editor each window type shows,
 * the program list editor's size and selection, and remembered window positions. It also covers
 * windows closing with their node or with a cleared graph, the window opener that the panel gives
 * the graph, and the parameter debug log. Each test owns a factory, a graph and a heap-held panel.
 * A test can therefore destroy the panel early and check what it leaves behind in the graph and in
 * the node's properties.
 */
#include "GraphViewTestSupport.h"

namespace
{
using namespace graphview;
using Wrenfield::ModuleWindow;

class ModuleWindowTest : public ::testing::Test
{
protected:
    ModuleWindowTest() { ta::test::ignoreXErrorsAsTheApplicationDoes(); }

    juce::AudioProcessorGraph::Node::Ptr add (int moduleId) { return graph.createModule (moduleId, 0.5, 0.5); }

    Wrenfield::ModuleFactory factory { makeViewModuleMap() };
    Wrenfield::ProcessorGraph graph { factory, {} };
    std::unique_ptr<Wrenfield::GraphEditorPanel> panel = std::make_unique<Wrenfield::GraphEditorPanel> (graph);
};

TEST_F (ModuleWindowTest, EachTypeShowsItsContent)
{
    // Module 3 is "P", with three programs, so the Programs window has rows to list.
    const auto node = add (3);
    struct Case
    {
        ModuleWindow::Type type;
        std::function<bool (juce::Component*)> isExpected;
    };
    const Case cases[] = {
        { ModuleWindow::Normal, [] (juce::Component* c) { return dynamic_cast<juce::GenericAudioProcessorEditor*> (c) != nullptr; } },
        { ModuleWindow::Generic, [] (juce::Component* c) { return dynamic_cast<juce::GenericAudioProcessorEditor*> (c) != nullptr; } },
        { ModuleWindow::Programs, [] (juce::Component* c) { return dynamic_cast<ModuleWindow::ProgramAudioProcessorEditor*> (c) != nullptr; } },
        { ModuleWindow::Debug, [] (juce::Component* c) { return dynamic_cast<Wrenfield::ModuleDebugWindow*> (c) != nullptr; } },
    };
    // Each type is asked for twice, and the second call must return the same window. Opening a
    // window also sets that type's open property on the node.
    for (const auto& c : cases)
    {
        auto* window = panel->getOrCreateWindowFor (node, c.type);
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (c.isExpected (window->getContentComponent())) << ModuleWindow::getTypeName (c.type);
        EXPECT_EQ (window->getName(), "P");
        EXPECT_EQ (window->getDesktopScaleFactor(), 1.0f);
        EXPECT_EQ (panel->getOrCreateWindowFor (node, c.type), window) << "asked again, the same window";
        EXPECT_TRUE ((bool) node->properties[ModuleWindow::getOpenProp (c.type)]);
    }
    EXPECT_EQ (panel->activeModuleWindows.size(), 4);
    // NumTypes lies past the last real type, so no editor is made for it.
    EXPECT_EQ (ModuleWindow::createProcessorEditor (*node->getProcessor(), ModuleWindow::NumTypes), nullptr);

    auto generic = ModuleWindow::createProcessorEditor (*node->getProcessor(), ModuleWindow::Generic);
    auto* limits = generic->getConstrainer();
    // The generic editor is constrained to widths of 200 to 1000 and heights of 300 to 10000.
    EXPECT_EQ (limits->getMinimumWidth(), 200);
    EXPECT_EQ (limits->getMinimumHeight(), 300);
    EXPECT_EQ (limits->getMaximumWidth(), 1000);
    EXPECT_EQ (limits->getMaximumHeight(), 10000);
}

TEST_F (ModuleWindowTest, ProgramListHeightFollowsTheProgramsWithinLimits)
{
    // The expected heights are 22 pixels per program, capped at 400. Three programs give 66, fifty
    // would give 1100 and are held to 400, and one gives 22.
    for (auto [moduleId, expectedHeight] : { std::pair { 3, 66 }, std::pair { 4, 400 }, std::pair { 1, 22 } })
    {
        const auto node = add (moduleId);
        ModuleWindow::ProgramAudioProcessorEditor editor (*node->getProcessor());
        EXPECT_EQ (editor.getWidth(), 400);
        EXPECT_EQ (editor.getHeight(), expectedHeight) << node->getProcessor()->getName();
    }

    const auto node = add (3);
    ModuleWindow::ProgramAudioProcessorEditor editor (*node->getProcessor());
    // Selecting a row sets that program on the processor; row 2 is the third program.
    editor.list.selectRow (2);
    EXPECT_EQ (node->getProcessor()->getCurrentProgram(), 2);
}

TEST_F (ModuleWindowTest, PositionIsRememberedAndRestored)
{
    const auto node = add (1);
    auto* window = panel->getOrCreateWindowFor (node, ModuleWindow::Debug);
    ASSERT_NE (window, nullptr);
    // With no stored place, the window's x lies between 0 and 499.
    EXPECT_TRUE (juce::isPositiveAndBelow (window->getX(), 500)) << "no stored place: somewhere in the first 500 pixels";

    window->setTopLeftPosition (123, 77);
    // Moving the window stores its place in the node's properties under a key for each type, here
    // uiLastX_Debug.
    EXPECT_EQ ((int) node->properties[ModuleWindow::getLastXProp (ModuleWindow::Debug)], 123);
    EXPECT_EQ ((int) node->properties[ModuleWindow::getLastYProp (ModuleWindow::Debug)], 77);
    EXPECT_TRUE (node->properties.contains ("uiLastX_Debug"));

    // Closing with the button clears the open mark. A window that goes with its destroyed panel
    // keeps the mark, as the end of the test checks.
    window->closeButtonPressed();
    EXPECT_TRUE (panel->activeModuleWindows.isEmpty());
    EXPECT_FALSE ((bool) node->properties["uiopen_Debug"]) << "closed with its button";

    auto* again = panel->getOrCreateWindowFor (node, ModuleWindow::Debug);
    EXPECT_EQ (again->getPosition(), juce::Point<int> (123, 77));
    EXPECT_TRUE ((bool) node->properties["uiopen_Debug"]);

    panel.reset();
    EXPECT_TRUE ((bool) node->properties["uiopen_Debug"]) << "a window that went with its panel stays marked open";
}

TEST_F (ModuleWindowTest, WindowsGoWithTheirNodeAndWithAClearedGraph)
{
    const auto a = add (1);
    const auto b = add (3);
    panel->getOrCreateWindowFor (a, ModuleWindow::Normal);
    panel->getOrCreateWindowFor (b, ModuleWindow::Programs);
    // Removing a node closes its windows only once the change message is dispatched. Clearing the
    // graph closes the remaining ones without a dispatch.
    graph.removeNode (a);
    ta::test::dispatchPendingMessages();
    ASSERT_EQ (panel->activeModuleWindows.size(), 1);
    EXPECT_EQ (panel->activeModuleWindows[0]->node, b);

    graph.clear();
    EXPECT_TRUE (panel->activeModuleWindows.isEmpty());
}

TEST_F (ModuleWindowTest, OpenerOpensOnlyWhileWindowsAreAllowed)
{
    const auto node = add (1);
    ASSERT_TRUE (graph.moduleWindowOpener);
    EXPECT_NE (graph.moduleWindowOpener (node, ModuleWindow::Generic), nullptr);

    // A graph whose third option flag is false gets an opener that refuses to open windows.
    Wrenfield::ProcessorGraph closed { factory, { true, true, false } };
    Wrenfield::GraphEditorPanel closedPanel (closed);
    const auto other = closed.createModule (1, 0.5, 0.5);
    EXPECT_EQ (closed.moduleWindowOpener (other, ModuleWindow::Generic), nullptr);

    // Destroying the panel leaves the graph with an empty opener.
    panel.reset();
    EXPECT_FALSE (graph.moduleWindowOpener) << "the panel takes its opener with it";
}

TEST_F (ModuleWindowTest, DebugLogWritesChangesAndGesturesAndKeepsItsLength)
{
    const auto node = add (1);
    auto& module = dynamic_cast<ViewModule&> (*node->getProcessor());
    Wrenfield::ModuleDebugWindow log (module);
    EXPECT_EQ (log.getWidth(), 500);
    EXPECT_EQ (log.getHeight(), 200);
    ASSERT_EQ (log.log.size(), 1);
    EXPECT_EQ (log.log[0], "Parameter debug log started");

    // A begin, change and end on the gain parameter, index 0, must each become one log line, in
    // this order.
    module.gain->beginChangeGesture();
    module.gain->setValueNotifyingHost (0.25f);
    module.gain->endChangeGesture();
    EXPECT_EQ (log.log.size(), 1) << "lines arrive on the message thread";

    // From another thread, as automation would.
    std::thread ([&] { module.bypass->setValueNotifyingHost (1.0f); }).join();
    // Calling the async handler directly writes the queued events, including the bypass change
    // made on another thread.
    log.handleAsyncUpdate();

    EXPECT_EQ (log.log, (juce::StringArray { "Parameter debug log started", "gesture \"Gain\" [0]: start",
                                             "parameter change \"Gain\" [0]: \"0.25\" (0.2500)", "gesture \"Gain\" [0]: end",
                                             "parameter change \"Bypass\" [1]: \"On\" (1.0000)" }));

    // Fills the log to 401 lines. One more entry would make 402, and the trim keeps the newest 301
    // by dropping 101, so the old line at index 400 moves to 299.
    while (log.log.size() < 401)
        log.log.add ("filler " + juce::String (log.log.size()));
    const auto lastOld = log.log[400];
    module.gain->setValueNotifyingHost (0.5f);
    log.handleAsyncUpdate();
    ASSERT_EQ (log.log.size(), 301);
    EXPECT_EQ (log.log[299], lastOld);
    EXPECT_TRUE (log.log[300].startsWith ("parameter change \"Gain\""));
    EXPECT_EQ (log.getNumRows(), 301);
}
} // namespace
