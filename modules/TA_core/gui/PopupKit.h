#pragma once

// Dimming veil: a black (optionally rounded) fill; any press on it runs the callback.
class CendraBackgroundVeil : public FloatPrecisionComponent
{
public:
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override { callbackOnMouseDown(); }

    std::function<void()> callbackOnMouseDown = [] {};
    bool roundedCorners = true;
    bool useFixedCornerRadius = false;
    float cornerRadiusFactor = 0.025f;
    float cornerRadius = 1.0f;
    float alpha = 0.8f;
};

// Round red close button with a white cross.
class PopupQuitButton : public FloatPrecisionTextButton
{
public:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::SharedResourcePointer<PopupColors> colours;
};

enum class PopupButtonType
{
    standard = 0,
    primary = 1,
    destructive = 2
};

// Pop-up button in one of three styles, with a dark lower edge that the pressed body covers.
class TAPopupButton : public FloatPrecisionTextButton
{
public:
    TAPopupButton (juce::String text, PopupButtonType type);

    virtual void resetStandardStyle();
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::Rectangle<float> buttonBounds;
    juce::String text;
    // Body highlighted or pressed, body normal, body disabled, text enabled, text disabled.
    std::array<juce::Colour, 5> styleColours;
    PopupButtonType type;

private:
    void copyStyle (int firstEntry);

    juce::SharedResourcePointer<PopupColors> popupColours;
    juce::SharedResourcePointer<PopupFonts> popupFonts;
};

// Text label of pop-ups and settings rows.
class CendraLabel : public FloatPrecisionLabel
{
public:
    // Named after the text: lower case + "_label".
    CendraLabel (juce::String text, juce::Justification justificationToUse);
    CendraLabel (juce::String nameToUse, juce::String text, juce::Justification justificationToUse);
};

class CendraCentredLabel : public CendraLabel
{
public:
    CendraCentredLabel (juce::String nameToUse, juce::String text)
        : CendraLabel (std::move (nameToUse), std::move (text), juce::Justification::centred)
    {
    }
};

// Window shown inside the editor: a rounded body with a soft shadow, an optional logo and a round
// quit button overhanging the body's top-right corner. Open: setVisible(true) then onWindowOpen;
// close: setVisible(false) then onWindowClose.
class TAPopupWindow : public FloatPrecisionComponent
{
public:
    TAPopupWindow();

    // Takes ownership; the previous button is deleted. Must not be null.
    void setQuitButton (FloatPrecisionTextButton* newButton);
    FloatPrecisionTextButton* getQuitButton() const noexcept { return quitButton.get(); }

    // Hides the window and runs onWindowClose.
    void closeWindow();

    virtual void addComponents() {}
    virtual void placeComponents() {}
    virtual juce::Rectangle<float> getQuitButtonAnchorBounds() const;
    virtual void placeQuitButton();

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};

protected:
    juce::SharedResourcePointer<TAComponentNames> componentNames;
    juce::SharedResourcePointer<PopupColors> colours;
    juce::SharedResourcePointer<PopupFonts> fonts;

public:
    float margin = 1.0f;
    float cornerRadius = 1.0f;
    float buttonHeight = 1.0f;
    float buttonWidth = 1.0f;
    float quitButtonOffset = 5.0f;
    float quitButtonOverhang = 0.5f;
    juce::Rectangle<float> bodyBounds { 0.0f, 0.0f, 1.0f, 1.0f };
    bool drawShadow = true;
    bool showLogo = true;
    bool smallLogo = false;
    float bodyInsetTop = 0.0f;
    float bodyInsetRight = 0.0f;

protected:
    std::unique_ptr<FloatPrecisionTextButton> quitButton;

public:
    CendraBackgroundVeil veil;

protected:
    juce::Image logo;

    float getParentHeight() const;
};

// One-message window: a centred label and an OK button that closes it.
class DelvinInfoPopupWindow : public TAPopupWindow
{
public:
    explicit DelvinInfoPopupWindow (juce::StringRef message);
    void placeComponents() override;

    CendraLabel messageLabel { "", juce::Justification::centred };
    TAPopupButton okButton { "OK", PopupButtonType::primary };

private:
    juce::SharedResourcePointer<Fonts> textFonts;
    juce::SharedResourcePointer<DelvinComponentNames> names;
};

// Window that hosts one content component at the bottom of its area; a press on its free area
// closes it.
class PopupWrapper : public TAPopupWindow
{
public:
    explicit PopupWrapper (std::unique_ptr<FloatPrecisionComponent> contentToShow);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void placeComponents() override;
    juce::Rectangle<float> getQuitButtonAnchorBounds() const override;

    FloatPrecisionComponent* getContent() const noexcept { return content.get(); }

    float contentProportion = 0.1f;
    bool drawFrame = true;

private:
    juce::SharedResourcePointer<MetronomeColors> metronomeColours;
    std::unique_ptr<FloatPrecisionComponent> content;
};
