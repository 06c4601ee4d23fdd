#pragma once

// The cabinet pop-up's rows, defined with the amp editor's selector.
template <typename ColourTable> class CabIrMenuTextButton;
template <typename ColourTable> class CustomIrDropdownItem;

namespace ta::popupitems
{
enum class ContentKind
{
    other,
    singleRow,   // a text row: one row's height
    customIrRow  // the user-response row: a share of the pop-up by row count
};

// The width follows the editor width a (0.37 a, at least 300, or 0.9 a on narrow editors); the
// height is n + 1 rows of 0.32 / 3 of the width.
juce::Point<int> idealSize (int referenceWidth, int rowCount, ContentKind kind);
} // namespace ta::popupitems

// Shows any component as an item of a pop-up menu and tells the menu its ideal size.
template <typename ColourTable>
class PresetButtonComponentWrapper : public juce::PopupMenu::CustomComponent
{
public:
    PresetButtonComponentWrapper (juce::Component& contentToShow, juce::ComboBox* box, bool shouldLimitWidth, float ratio,
                                  std::function<int()>& widthSourceToUse, std::function<int()>& countSourceToUse)
        : juce::PopupMenu::CustomComponent (false),
          widthSource (widthSourceToUse),
          countSource (countSourceToUse),
          widthRatio (ratio),
          limitWidth (shouldLimitWidth),
          content (&contentToShow),
          comboBox (box)
    {
        addAndMakeVisible (contentToShow);
        setWantsKeyboardFocus (true);
        if (auto* row = dynamic_cast<CustomIrDropdownItem<ColourTable>*> (content))
            row->onTogglePressed = [this] { triggerMenuItem(); };
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        const auto size = ta::popupitems::idealSize (widthSource ? widthSource() : 0, countSource ? countSource() : 2, kindOfContent());
        idealWidth = size.x;
        idealHeight = size.y;
    }

    void resized() override
    {
        auto r = getLocalBounds();
        if (limitWidth)
            r.setWidth (juce::jmin ((int) std::floor ((float) r.getWidth() * widthRatio), r.getWidth()));

        if (auto* floatContent = dynamic_cast<FloatPrecisionPositioner*> (content))
        {
            const auto w = (float) r.getWidth(), h = (float) r.getHeight();
            const auto cx = (float) (r.getX() + r.getWidth() / 2), cy = (float) (r.getY() + r.getHeight() / 2);
            floatContent->setBoundsFloat (cx - 0.5f * w, cy - 0.5f * h, w, h);
        }
        else
        {
            content->setBounds (r);
        }
    }

    void paint (juce::Graphics& g) override
    {
        if (kindOfContent() == ta::popupitems::ContentKind::singleRow)
            g.fillAll ((*colours)[4]);
    }

private:
    ta::popupitems::ContentKind kindOfContent() const
    {
        if (dynamic_cast<CabIrMenuTextButton<ColourTable>*> (content) != nullptr)
            return ta::popupitems::ContentKind::singleRow;
        if (dynamic_cast<CustomIrDropdownItem<ColourTable>*> (content) != nullptr)
            return ta::popupitems::ContentKind::customIrRow;
        return ta::popupitems::ContentKind::other;
    }

    juce::SharedResourcePointer<ColourTable> colours;
    std::function<int()>& widthSource;
    std::function<int()>& countSource;
    float widthRatio;
    bool limitWidth;
    juce::Component* content;
    juce::ComboBox* comboBox;
};
