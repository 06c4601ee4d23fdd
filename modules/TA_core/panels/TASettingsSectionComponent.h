#pragma once

// One row of a settings section: a right-aligned title followed by the row's own controls.
// Rows are found by their component title, which is their title text.
class TABaseSettingsComponent : public FloatPrecisionComponent
{
public:
    // A row's accessibility texts on their way from a name-table row to one of its controls.
    struct AccessibilityText
    {
        juce::String name, description, helpText;

        // The name-table row called `rowName`; empty texts when the table has none.
        static AccessibilityText fromNameTable (const juce::String& rowName);
        // In the table's order: component name, description, help text.
        void applyTo (juce::Component& component) const;
    };

    explicit TABaseSettingsComponent (const juce::String& title);

    void resized() override;
    // The text whose width sizes the page's column after the left tick box; empty for rows
    // without a choice of their own.
    virtual juce::String getOnText() const = 0;

    juce::String getSettingTitle() const { return getTitle(); }

    CendraLabel titleLabel;
    // Written by the section and the page before every layout.
    float titleColumnWidth = 0.0f;
    float onTextColumnWidth = 0.0f;

protected:
    juce::SharedResourcePointer<TAFonts> fonts;
};

// A square tick box; hover and press do not change it.
class TASettingsTickToggleButton : public FloatPrecisionToggleButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// Two mutually exclusive tick boxes, each followed by its label. Only the left box has a click
// callback: it runs whenever that box is clicked, turned on, or turned off because the right one
// was chosen, so every user choice reaches onStateChanged (with the left box's state) and, when
// the row has a key, the settings file.
class TAToggleSettingComponent : public TABaseSettingsComponent
{
public:
    TAToggleSettingComponent (const juce::String& title, const juce::String& settingKey, int radioGroupId);

    void setButtonLabels (const juce::String& onText, const juce::String& offText);
    void setAccessibilityTexts (const AccessibilityText& left, const AccessibilityText& right);
    juce::String getOnText() const override { return onLabel.getText(); }
    void refreshState();
    // Ticks the left box (true) or the right one, without callback or settings write.
    void showState (bool leftBoxOn);

    void resized() override;

    std::function<void (bool)> onStateChanged;

    CendraLabel onLabel { "On", juce::Justification::left };
    CendraLabel offLabel { "Off", juce::Justification::left };
    TASettingsTickToggleButton onButton;
    TASettingsTickToggleButton offButton;
    juce::String settingKey;
    // The key stores the opposite of the left box.
    bool isKeyInverted = false;
};

// A titled, rounded box of rows. The owner writes the four layout lengths before laying it out.
class TASettingsSectionComponent : public FloatPrecisionComponent
{
public:
    explicit TASettingsSectionComponent (const juce::String& title);

    // Appends the row and shows it; returns it.
    TABaseSettingsComponent* addSetting (std::unique_ptr<TABaseSettingsComponent> row);
    // Deletes the first row with that title, if any.
    void removeSetting (const juce::String& title);
    TABaseSettingsComponent* getSetting (const juce::String& title) const;
    int getNumSettings() const noexcept { return settings.size(); }

    // The x of the "Format:" row's right tick box, where the recordings folder's text starts
    // too; 0 without that row.
    float getSecondLabelX() const;
    juce::String getLongestTitle() const;
    juce::String getLongestOnText() const;

    void resized() override;
    void paint (juce::Graphics& g) override;

    CendraLabel titleLabel;
    juce::OwnedArray<TABaseSettingsComponent> settings;
    float titleHeight = 0.0f;
    float sideInset = 0.0f;
    float boxTop = 0.0f;
    float titleColumnWidth = 0.0f;

private:
    juce::SharedResourcePointer<TAColors> colours;
    juce::SharedResourcePointer<TAFonts> fonts;
};
