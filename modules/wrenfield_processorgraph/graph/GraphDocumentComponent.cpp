/*
 * Lays out the graph editor panel above a tooltip status bar, and hosts that pair either as a
 * processor's editor or in a desktop window. The bar polls the mouse on a timer and repaints only
 * when the tip text changes.
 */
namespace Wrenfield
{
GraphDocumentComponent::GraphDocumentComponent (ProcessorGraph& g) : graph (g)
{
    init();
}

GraphDocumentComponent::~GraphDocumentComponent()
{
    // The panel closes the module windows it opened.
    graphPanel = nullptr;
    statusBar = nullptr;
}

void GraphDocumentComponent::init()
{
    graphPanel = std::make_unique<GraphEditorPanel> (graph);
    addAndMakeVisible (graphPanel.get());
    statusBar = std::make_unique<TooltipBar>();
    addAndMakeVisible (statusBar.get());
    // Builds boxes and wires for whatever the graph already holds, once both children exist.
    graphPanel->updateComponents();
}

void GraphDocumentComponent::resized()
{
    auto area = getLocalBounds();
    // The display's safe-area insets, such as a notch or rounded corners, are removed first.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        display->safeAreaInsets.subtractFrom (area);

    // A short component gives all of its height to the bar: at 12 pixels, the bar is 12 high and
    // the panel 0.
    const auto barHeight = juce::jmin (statusBarHeight, area.getHeight());
    statusBar->setBounds (area.removeFromBottom (barHeight));
    graphPanel->setBounds (area);
}

void GraphDocumentComponent::TooltipBar::paint (juce::Graphics& g)
{
    // A 20-pixel bar gives a 14-point bold font.
    g.setFont (juce::Font ((float) getHeight() * 0.7f, juce::Font::bold));
    g.setColour (juce::Colours::black);
    g.drawFittedText (tip, 10, 0, getWidth() - 12, getHeight(), juce::Justification::centredLeft, 1);
}

void GraphDocumentComponent::TooltipBar::timerCallback()
{
    juce::String newTip;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    if (auto* under = source.getComponentUnderMouse())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (under))
            if (! (source.isDragging() || under->isCurrentlyBlockedByAnotherModalComponent()))
                newTip = client->getTooltip();

    if (newTip != tip)
    {
        tip = newTip;
        repaint();
    }
}

//==============================================================================
GraphEditor::GraphEditor (juce::AudioProcessor& p, ProcessorGraph& graph)
    : juce::AudioProcessorEditor (p), processor (p), graphDocument (graph)
{
    addAndMakeVisible (graphDocument);
    // This is the initial editor size; resized() fills it with the graph document.
    setSize (600, 400);
}

//==============================================================================
GraphWindow::GraphWindow (ProcessorGraph& graph)
    : juce::DocumentWindow ("Graph", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true),
      graphDocument (graph)
{
    setUsingNativeTitleBar (true);
    // The window shows graphDocument but doesn't own it, because it is a member; the destructor
    // clears it as content.
    setContentNonOwned (&graphDocument, true);
    centreWithSize (800, 600);
}
} // namespace Wrenfield
