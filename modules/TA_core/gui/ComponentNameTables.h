#pragma once

// Shared accessibility texts, one row (name, description, help text) per kind of component,
// addressed by position. Hold them through juce::SharedResourcePointer.

struct ComponentNameRow
{
    juce::String name, description, helpText;

    // Always in this order: component name, accessibility description, accessibility help.
    void applyTo (juce::Component& component) const
    {
        component.setName (name);
        component.setDescription (description);
        component.setHelpText (helpText);
    }
};

// The maker's core table: 54 rows. Row 18 is reserved and applied by no component.
struct TAComponentNames
{
    TAComponentNames();
    static constexpr size_t numRows = 54;
    const ComponentNameRow& operator[] (size_t row) const { return rows[row]; }
    std::vector<ComponentNameRow> rows;
    juce::String tooltipTranslations { "Tooltip Translations" };
};

// The product line's table: 38 rows. Row 18 is reserved.
struct DelvinComponentNames
{
    DelvinComponentNames();
    static constexpr size_t numRows = 38;
    const ComponentNameRow& operator[] (size_t row) const { return rows[row]; }
    std::vector<ComponentNameRow> rows;
};

// The product's table: the line's, with the channel switch as row 38 and the two stock cabinets renamed.
struct TorvaneComponentNames : DelvinComponentNames
{
    TorvaneComponentNames();
};
