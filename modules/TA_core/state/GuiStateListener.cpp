GuiStateListener::GuiStateListener (juce::ValueTree tree, const UpdateFunctions& functions)
    : state (std::move (tree)),
      updateFunctions (functions)
{
    state.addListener (this);
}

GuiStateListener::~GuiStateListener()
{
    state.removeListener (this);
}

void GuiStateListener::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // Children of the tree report here too; only the tree's own keys count.
    if (changedTree != state)
        return;

    const auto it = updateFunctions.find (property);
    if (it != updateFunctions.end() && it->second)
        it->second (state.getProperty (property));
}
