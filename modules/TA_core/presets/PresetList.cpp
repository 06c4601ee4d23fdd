// Builds the preset combo box's behaviour: the arrow keys are handed to the bar's callbacks,
// Return keeps the combo box's usual handling, and the menu helpers add items, custom entries and
// submenus to the root menu in the order they are called. TickSelectedItemPath walks a menu tree
// recursively, marking the path down to one selected id.
PresetList::PresetList (juce::String name)
{
    setName (name);
    setJustificationType (juce::Justification::centred);
    setTextWhenNoChoicesAvailable ("No Presets");
    setTextWhenNothingSelected ("DEFAULT");
}

bool PresetList::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        onLeftKeyPress();
        return true;
    }
    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        onRightKeyPress();
        return true;
    }
    if (key == juce::KeyPress::returnKey)
        return juce::ComboBox::keyPressed (key);
    // Any other key returns false so the parent components can handle it.
    return false;
}

void PresetList::addButton (int id, juce::Component& component, const juce::String& title)
{
    // The wrapper is given this list so its ideal height follows the combo box's height.
    getRootMenu()->addCustomItem (id, std::make_unique<TA_Core::PresetButtonComponentWrapper> (component, this), nullptr, title);
}

void PresetList::addItemListForCategory (juce::String category, juce::StringArray names, int firstId)
{
    juce::PopupMenu menu;
    // Ids run on from firstId: three names from 20 take 20, 21 and 22, so callers must keep their
    // ranges apart.
    for (const auto& name : names)
        menu.addItem (firstId++, name, true, false);
    getRootMenu()->addSubMenu (category, menu, true);
}

void PresetList::addCategory (juce::String name, juce::PopupMenu& menu)
{
    getRootMenu()->addSubMenu (name, menu, true);
}

void PresetList::addUserPresets (juce::StringArray names, int firstId, juce::String category)
{
    if (category.isEmpty())
        category = userPresetsCategory;

    // Cleared first so a rebuild does not pile up old names; addSubMenu takes the menu by value.
    userPresetMenu.clear();
    if (names.isEmpty())
        userPresetMenu.addItem (noUserPresetsId, noUserPresetsText, false, false);
    for (const auto& name : names)
        userPresetMenu.addItem (firstId++, name, true, false);

    getRootMenu()->addSubMenu (category, userPresetMenu, true);
}

bool TickSelectedItemPath (int selectedId, juce::PopupMenu::Item* item)
{
    // A leaf matches only by its id; a submenu counts as holding the id when any path below it
    // does.
    if (item->subMenu == nullptr)
        return item->itemID == selectedId;

    bool any = false;
    // Every child is visited even after a match, so ticks left from an earlier selection are
    // cleared.
    for (juce::PopupMenu::MenuItemIterator it (*item->subMenu, false); it.next();)
    {
        auto& child = it.getItem();
        child.isTicked = TickSelectedItemPath (selectedId, &child);
        any = any || child.isTicked;
    }
    return any;
}
