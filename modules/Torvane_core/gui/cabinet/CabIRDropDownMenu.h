/*
 * Lays out and paints the cabinet panel. The column buttons are sized from the panel height,
 * separators are drawn under each stock cabinet row, and an SVG logo is scaled into the space
 * right of the column. The cabinet count fixed at construction decides which cabinet buttons
 * exist, the row height and the logo's scale factors. Labels and accessibility texts come from
 * entries 24 to 28 of the shared names table, and colours from the shared colour table.
 * paintOverChildren relies on the separatorThickness that resized computes, so a layout must
 * happen before separators are drawn at their size.
 */
#pragma once

// The top of the cabinet pop-up: one large button per stock cabinet and "Load IR..." in a left
// column, the speaker-dynamics logo on the right. "No cab" belongs to this object but the owner
// shows it as a row of its own, so it is never a child of the panel.
template <typename ComponentNames, typename ColourTable>
class CabIRDropDownMenu : public FloatPrecisionComponent
{
public:
    using Button = CabIrMenuTextButton<ColourTable>;
    static constexpr int radioGroup = 666;
    // Example: a 230-wide panel gives a column about 110 wide.
    static constexpr float columnRatio = 0.47826087f; // 11 / 23

    // Example: 2 cabinets create cab1Button and cab2Button, giving a three-row column with "Load
    // IR...".
    explicit CabIRDropDownMenu (int numberOfCabsToUse)
        : hasCab2 (numberOfCabsToUse >= 2), hasCab3 (numberOfCabsToUse == 3), numberOfCabs (numberOfCabsToUse)
    {
        // cab1Button always exists; setAccessibilityTexts and columnButtons dereference it
        // unconditionally.
        cab1Button = std::make_unique<Button> ((*names)[24].name, "CAB_1_menu_svg", "CAB_1_hover_menu_svg", true, false, 0.3f);
        if (hasCab2)
            cab2Button = std::make_unique<Button> ((*names)[25].name, "CAB_2_menu_svg", "CAB_2_hover_menu_svg", true, false, 0.3f);
        if (hasCab3)
            cab3Button = std::make_unique<Button> ((*names)[26].name, "CAB_3_menu_svg", "CAB_3_hover_menu_svg", true, false, 0.3f);

        juce::Logger::writeToLog ("CabIRDropDownMenu constructor");
        setAccessibilityTexts();

        for (auto* b : columnButtons())
            addAndMakeVisible (*b);

        for (auto* b : columnButtons())
            b->setRadioGroupId (radioGroup, juce::dontSendNotification);
        // noCabButton shares the radio group even though it is never added as a child here.
        noCabButton.setRadioGroupId (radioGroup, juce::dontSendNotification);

        // Parsing can yield null, in which case paintOverChildren draws only the separators.
        logo = parseLogo();
    }

    void setAccessibilityTexts()
    {
        (*names)[24].applyTo (*cab1Button);
        if (cab2Button != nullptr)
            (*names)[25].applyTo (*cab2Button);
        if (cab3Button != nullptr)
            (*names)[26].applyTo (*cab3Button);
        (*names)[27].applyTo (noCabButton);
        (*names)[28].applyTo (loadIrButton);
    }

    // The left column, top to bottom: the stock cabinets, then "Load IR...".
    std::vector<Button*> columnButtons() const
    {
        std::vector<Button*> result { cab1Button.get() };
        if (cab2Button != nullptr)
            result.push_back (cab2Button.get());
        if (cab3Button != nullptr)
            result.push_back (cab3Button.get());
        // The const_cast only lets the const method return the member through the same pointer
        // type as the cabinet buttons.
        result.push_back (const_cast<Button*> (&loadIrButton));
        return result;
    }

    float getRowHeight() const
    {
        const auto n = (float) columnButtons().size();
        // Height is split evenly among the column rows, and with three cabinets (four rows) each
        // row is 2% shorter: height 400 gives 98 instead of 100.
        return localFloatBounds.getHeight() / n * (numberOfCabs >= 3 ? 0.98f : 1.0f);
    }

    void resized() override
    {
        const auto l = localFloatBounds;
        // Separators are 0.7% of the panel height, for example 2.8 at height 400.
        separatorThickness = 0.007f * l.getHeight();
        const auto rowHeight = getRowHeight();

        int i = 0;
        for (auto* b : columnButtons())
        {
            b->cornerSize = cornerSize;
            // Row i starts i rows and i separators below the inset top. With row 98 and separator
            // 2.8, row 2 starts at inset + 201.6.
            b->setBoundsFloat (l.getX() + inset, l.getY() + inset + (float) i * (rowHeight + separatorThickness),
                               columnRatio * l.getWidth(), rowHeight);
            ++i;
        }
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour ((*colours)[3]);
        g.fillRoundedRectangle (localFloatBounds, cornerSize);
    }

    // The logo's scale factors (m, l, k) for the number of stock cabinets.
    std::array<float, 3> logoFactors() const
    {
        // m scales the row height into the logo's offset, lf scales its top and width, and k
        // places its left edge as a multiple of the column width.
        if (hasCab3)
            return { 1.5f, 1.0f, 1.15f };
        if (hasCab2)
            return { 1.2f, 1.0f, 1.1f };
        return { 1.0f, 0.8f, 1.2f };
    }

    // Where the logo goes inside the panel.
    juce::Rectangle<float> logoArea() const
    {
        const auto l = localFloatBounds;
        const auto columnWidth = columnRatio * l.getWidth();
        const auto [m, lf, k] = logoFactors();
        // Example with three cabinets, width 500, height 400: row 98, offset 147, column 239.1, so
        // the logo is about 102.5 wide and 38.0 high, with its top at 147 and left edge at 275.
        const auto a = getRowHeight() * m;
        const auto top = l.getY() + a * lf;
        const auto logoWidth = (l.getWidth() - columnWidth - a) * 0.9f * lf;
        const auto logoHeight = 0.37055838f * logoWidth;
        return { l.getX() + k * columnWidth, top, logoWidth, logoHeight };
    }

    float logoOpacity() const { return selectedCabinet == 1 ? 0.1f : 1.0f; }

    void paintOverChildren (juce::Graphics& g) override
    {
        const auto l = localFloatBounds;
        // A panel under one pixel in either direction paints nothing over its children.
        if (l.getWidth() < 1.0f || l.getHeight() < 1.0f)
            return;

        const auto columnWidth = columnRatio * l.getWidth();
        const auto rowHeight = getRowHeight();
        g.setColour ((*colours)[70]);
        // Separator i sits at the bottom of row i, matching the layout in resized, and spans the
        // middle 80% of the column.
        for (int i = 0; i < numberOfCabs; ++i)
            g.fillRoundedRectangle (l.getX() + 0.1f * columnWidth,
                                    l.getY() + inset + (float) (i + 1) * rowHeight + (float) i * separatorThickness,
                                    0.8f * columnWidth, separatorThickness, cornerSize);

        if (logo == nullptr)
            return;

        const auto area = logoArea();
        const auto b = logo->getDrawableBounds();
        // An empty logo bounds would make the scale divide by zero, so drawing stops.
        if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
            return;

        // The logo is stretched to the area's width and height independently, so its aspect
        // follows the area.
        const auto transform = juce::AffineTransform::scale (area.getWidth() / b.getWidth(), area.getHeight() / b.getHeight())
                                   .translated (area.getX() - b.getX(), area.getY() - b.getY());
        logo->draw (g, logoOpacity(), transform);
    }

    float separatorThickness = 0.0f;
    std::unique_ptr<Button> cab1Button, cab2Button, cab3Button;
    Button noCabButton { "No cab", "CAB_off_menu_svg", "CAB_off_menu_hover_svg", false, true, 0.48f };
    Button loadIrButton { "Load IR...", "CAB_IR_menu_svg", "CAB_IR_menu_hover_svg", true, false, 0.3f };

private:
    juce::SharedResourcePointer<Fonts> fonts;
    juce::SharedResourcePointer<ColourTable> colours;

public:
    // In this class it is read only by logoOpacity, which dims the logo while it is 1.
    int selectedCabinet = 0;

private:
    juce::SharedResourcePointer<ComponentNames> names;

    // Returns null if the named resource is missing or empty, does not parse as XML, or has a root
    // other than "svg".
    static std::unique_ptr<juce::Drawable> parseLogo()
    {
        int size = 0;
        const auto* data = ta::assets::getNamedResource ("VEXA_technology_logo_svg", size);
        if (data == nullptr || size <= 0)
            return {};
        auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
        if (xml == nullptr || ! xml->hasTagName ("svg"))
            return {};
        return juce::Drawable::createFromSVG (*xml);
    }

public:
    std::unique_ptr<juce::Drawable> logo;
    // inset and cornerSize are read in resized and paint, so a change shows after the next layout
    // or repaint.
    float inset = 1.0f;
    float cornerSize = 1.0f;
    const bool hasCab2;
    const bool hasCab3;
    const int numberOfCabs;
};
