#pragma once

// One-line text field of the pop-ups: centred, at most 34 characters, optionally a password field.
class TAPopupTextEditor : public FloatPrecisionTextEditor
{
public:
    static constexpr int maxCharacters = 34;
    static constexpr juce::juce_wchar passwordBullet = 0x2022;

    explicit TAPopupTextEditor (bool isPassword = false);

private:
    juce::SharedResourcePointer<PopupColors> colours;
};

// Black rounded body (corner 0.06 x height) and no outline.
class TAPopupTextEditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TAPopupTextEditorLookAndFeel();

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

private:
    juce::SharedResourcePointer<PopupColors> colours;
};
