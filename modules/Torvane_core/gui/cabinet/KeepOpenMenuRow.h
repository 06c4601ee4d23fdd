#pragma once

// Keep-open pop-up rows. The framework's pop-up menu closes on every choice; the selector's list
// stays open instead: each plain row is shown through a KeepOpenMenuRow, which, when clicked,
// becomes the only ticked row of its menu, repaints and hands its id to a callback. Rows draw
// through the look-and-feel's menu-item drawing, as the framework's own rows do.
namespace ta::keepopen
{
// The rows of one menu level: which one is ticked.
struct TickGroup : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<TickGroup>;
    int tickedId = 0;
    bool chosen = false; // false until a row of this menu was clicked: the menu's own ticks apply
    juce::Array<juce::Component::SafePointer<juce::Component>> rows;
};

class KeepOpenMenuRow : public juce::PopupMenu::CustomComponent
{
public:
    KeepOpenMenuRow (int idToUse, juce::String textToShow, bool enabled, bool ticked, int standardHeightToUse,
                     juce::LookAndFeel* lookAndFeelForSize, TickGroup::Ptr groupToJoin, std::function<void (int)> onChosenToUse)
        : juce::PopupMenu::CustomComponent (false),
          itemId (idToUse),
          text (std::move (textToShow)),
          isActive (enabled),
          initiallyTicked (ticked),
          standardHeight (standardHeightToUse),
          sizeLookAndFeel (lookAndFeelForSize),
          group (std::move (groupToJoin)),
          onChosen (std::move (onChosenToUse))
    {
        group->rows.add (this);
        setTitle (text);
    }

    bool isTicked() const
    {
        if (group->chosen)
            return group->tickedId == itemId;
        if (auto* heldBy = getItem())
            return heldBy->isTicked;
        return initiallyTicked;
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        auto& lf = sizeLookAndFeel != nullptr ? *sizeLookAndFeel : getLookAndFeel();
        lf.getIdealPopupMenuItemSize (text, false, standardHeight, idealWidth, idealHeight);
    }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, isActive, isItemHighlighted(), isTicked(),
                                            false, text, {}, nullptr, nullptr);
    }

    // Chooses this row without closing the menu.
    void choose()
    {
        if (! isActive)
            return;
        group->chosen = true;
        group->tickedId = itemId;
        for (auto& row : group->rows)
            if (row != nullptr)
                row->repaint();
        if (onChosen)
            onChosen (itemId);
    }

    // Rows that the menu does not trigger itself must be pressable by assistive technology.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<juce::AccessibilityHandler> (
            *this, juce::AccessibilityRole::menuItem,
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { choose(); }));
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mouseWasClicked() && getLocalBounds().contains (e.getPosition()))
            choose();
    }

    const int itemId;
    const juce::String text;

private:
    bool isActive, initiallyTicked;
    int standardHeight;
    juce::LookAndFeel* sizeLookAndFeel;
    TickGroup::Ptr group;
    std::function<void (int)> onChosen;
};

// Return on a highlighted keep-open row chooses it, as a click does (the framework's menu only
// triggers rows it closes on). Listens to the pop-up windows of the selector's look.
struct ReturnChoosesHighlightedRow : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        if (origin == nullptr || ! key.isKeyCode (juce::KeyPress::returnKey))
            return false;
        if (auto* row = findHighlightedRow (*origin))
        {
            row->choose();
            return true;
        }
        return false;
    }

    static KeepOpenMenuRow* findHighlightedRow (juce::Component& c)
    {
        if (auto* row = dynamic_cast<KeepOpenMenuRow*> (&c); row != nullptr && row->isItemHighlighted())
            return row;
        for (auto* child : c.getChildren())
            if (auto* row = findHighlightedRow (*child))
                return row;
        return nullptr;
    }
};

// A copy of the menu in which every plain row (not a custom item, separator, heading or
// sub-menu row) is a keep-open row; sub-menus are converted the same way.
inline juce::PopupMenu makeKeepOpen (const juce::PopupMenu& source, int standardHeight, juce::LookAndFeel* lookAndFeel,
                                     const std::function<void (int)>& onChosen)
{
    juce::PopupMenu result;
    TickGroup::Ptr group = new TickGroup();
    for (juce::PopupMenu::MenuItemIterator it (source, false); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            auto copy = item;
            copy.subMenu = std::make_unique<juce::PopupMenu> (makeKeepOpen (*item.subMenu, standardHeight, lookAndFeel, onChosen));
            result.addItem (std::move (copy));
        }
        else if (item.customComponent != nullptr || item.isSeparator || item.isSectionHeader || item.itemID == 0)
        {
            result.addItem (item);
        }
        else
        {
            auto copy = item;
            copy.customComponent = new KeepOpenMenuRow (item.itemID, item.text, item.isEnabled, item.isTicked,
                                                        standardHeight, lookAndFeel, group, onChosen);
            result.addItem (std::move (copy));
        }
    }
    return result;
}
} // namespace ta::keepopen
