namespace Wrenfield
{
namespace
{
juce::String windowTitle (const juce::AudioProcessorGraph::Node::Ptr& node, ModuleWindow::Type type)
{
    const auto name = (node != nullptr && node->getProcessor() != nullptr) ? node->getProcessor()->getName()
                                                                           : juce::String ("Module");
    return name + " - " + ModuleWindow::getTypeName (type);
}
} // namespace

ModuleWindow::ModuleWindow (juce::AudioProcessorGraph::Node::Ptr n, Type t)
    : juce::DocumentWindow (windowTitle (n, t), juce::Colours::darkgrey, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      node (std::move (n)),
      type (t)
{
    setUsingNativeTitleBar (true);
}

ModuleWindow::~ModuleWindow()
{
    clearContentComponent();
}

void ModuleWindow::closeButtonPressed()
{
    // The graph view owns its windows; closing only hides this one until it is asked for again.
    setVisible (false);
}

juce::String ModuleWindow::getTypeName (Type t)
{
    switch (t)
    {
        case Normal: return "Normal";
        case Generic: return "Generic";
        case Programs: return "Programs";
        case Debug: return "Debug";
        case NumTypes:
        default: return {};
    }
}

juce::String ModuleWindow::getOpenProp (Type t) { return "uiopen_" + getTypeName (t); }
juce::String ModuleWindow::getLastXProp (Type t) { return "uiLastX_" + getTypeName (t); }
juce::String ModuleWindow::getLastYProp (Type t) { return "uiLastY_" + getTypeName (t); }
} // namespace Wrenfield
