#pragma once

// The preset bar's drop-down: a combo box whose pop-up menu is the preset menu. The bar builds
// the menu from scratch with the operations below; the arrow keys step presets through the bar
// instead of moving the combo box's own selection.
class PresetList : public FloatPrecisionComboBox
{
public:
    explicit PresetList (juce::String name);

    bool keyPressed (const juce::KeyPress& key) override;

    // An entry that shows `component` (owned by the caller) and reads `title` while selected.
    void addButton (int id, juce::Component& component, const juce::String& title);
    void addItemListForCategory (juce::String category, juce::StringArray names, int firstId);
    void addCategory (juce::String name, juce::PopupMenu& menu);
    // With no names: one disabled item -1 "No user presets yet". An empty category is "My Presets".
    void addUserPresets (juce::StringArray names, int firstId, juce::String category);
    void resetCategories() { categories.clear(); }
    void attachTooltipLabel (CendraLabel* label, int row)
    {
        tooltipLabel = label;
        tooltipRow = row;
    }

    std::function<void()> onLeftKeyPress = [] {};
    std::function<void()> onRightKeyPress = [] {};

    juce::Array<juce::PopupMenu> categories;

    inline static const juce::String userPresetsCategory { "My Presets_category" };
    inline static const juce::String noUserPresetsText { "No user presets yet" };
    static constexpr int noUserPresetsId = -1;

private:
    CendraLabel* tooltipLabel = nullptr;
    int tooltipRow = 0;
    juce::PopupMenu userPresetMenu;
};

// Ticks the selected item and every submenu entry on the way to it, unticks everything else in
// the walked tree; returns whether `item` holds (or is) the selected item.
bool TickSelectedItemPath (int selectedId, juce::PopupMenu::Item* item);
