#pragma once

// A tab of the standalone settings window: dark, lighter while ticked; the kinds draw their text.
class TASettingsTabButton : public FloatPrecisionToggleButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    virtual void paintText (juce::Graphics&) {}

protected:
    // Draws one line of the tab's text centred on the given fraction of the tab's height.
    void drawTextLine (juce::Graphics& g, const juce::String& line, float centreProportion);

    juce::SharedResourcePointer<TAFonts> fonts;
    juce::SharedResourcePointer<TAColors> colours;
};

class TAInOutTabButton : public TASettingsTabButton
{
public:
    void paintText (juce::Graphics& g) override;
};

class TAPreferencesTabButton : public TASettingsTabButton
{
public:
    void paintText (juce::Graphics& g) override;
};

// The window's body: the two tabs stacked at the left and the page of the ticked one.
class TATabbedSettingsComponent : public FloatPrecisionComponent
{
public:
    explicit TATabbedSettingsComponent (TASettingsComponent& settingsPageToShow);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // Shows the page of the ticked tab.
    void showTickedPage();

    static constexpr int tabRadioGroup = 522;

    TAInOutTabButton inOutTab;
    TAPreferencesTabButton settingsTab;
    TAStandaloneInOutSettingsComponent inOutPage;
    TASettingsComponent& settingsPage;
    float borderThickness = 1.0f;
    float cornerRadius = 1.0f;

private:
    juce::SharedResourcePointer<TAColors> colours;
};

// The standalone application's settings window: "Input"/"Output" (devices and feedback
// protection) and "Settings" (the settings page), over the editor's veil.
class TATabbedSettingsWindow : public TAPopupWindow
{
public:
    TATabbedSettingsWindow (bool isStandalone, bool showDspQuality);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void placeComponents() override;

    TASettingsComponent& getSettingsComponent() noexcept { return settingsPage; }
    TAStandaloneInOutSettingsComponent& getInOutSettingsComponent() noexcept { return *inOutPage; }

    TASettingsComponent settingsPage;
    TATabbedSettingsComponent body;
    TAStandaloneInOutSettingsComponent* inOutPage = nullptr;
};
