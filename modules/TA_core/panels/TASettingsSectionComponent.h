#pragma once

// One titled section of a settings page: its rows and the four lengths the owner lays it out with
// (indent, row height, title height, bottom gap). Rows are 1.5 row heights tall and 5 pixels apart.
class TASettingsSectionComponent : public FloatPrecisionComponent
{
public:
    explicit TASettingsSectionComponent (const juce::String& title) { setName (title); }

    void setLayoutLengths (float indentToUse, float rowHeightToUse, float titleHeightToUse, float bottomGapToUse)
    {
        indent = indentToUse;
        rowHeight = rowHeightToUse;
        titleHeight = titleHeightToUse;
        bottomGap = bottomGapToUse;
    }

    int getNumRows() const noexcept { return numRows; }

    int numRows = 0;
    float indent = 0.0f, rowHeight = 0.0f, titleHeight = 0.0f, bottomGap = 0.0f;
};
