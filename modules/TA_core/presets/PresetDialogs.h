#pragma once

// The dialogs' close button: a thin cross, on a rounded fill while hovered or pressed.
class PresetManagerQuitButton : public FloatPrecisionTextButton
{
public:
    PresetManagerQuitButton();
    void paintButton (juce::Graphics& g, bool hovered, bool pressed) override;

private:
    juce::SharedResourcePointer<TA_Core::PresetManager::Colors> colours;
    juce::SharedResourcePointer<TA_Core::PresetManager::Fonts> fonts;
};

// The base of the preset bar's small in-editor dialogs: a rounded panel with a close button in
// its corner. A dialog adds itself to the bar's pop-up parent; the bar gives it its bounds.
class PresetPopupWindow : public FloatPrecisionComponent
{
public:
    PresetPopupWindow();
    ~PresetPopupWindow() override = default;

    virtual void addComponents() {}
    virtual void placeComponents() {}
    virtual void placeVeil() {}

    void open();
    void close();

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};

    std::unique_ptr<PresetManagerQuitButton> quitButton;

protected:
    // Hidden and out of its parent now, deleted one message later: after the click that closed
    // it has finished with its buttons.
    void destroyLater();

    juce::SharedResourcePointer<TA_Core::PresetManager::Colors> colours;
    juce::SharedResourcePointer<TA_Core::PresetManager::Fonts> fonts;
};


// The save dialog's name field: centred, at most 35 characters, the dialogs' greys.
class PresetTextEditor : public FloatPrecisionTextEditor
{
public:
    explicit PresetTextEditor (bool isPassword);

    static constexpr int maxNameLength = 35;

private:
    juce::SharedResourcePointer<TA_Core::PresetManager::Colors> colours;
};
