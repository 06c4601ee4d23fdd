// Loads ten vector pictures in pictureResources order, so a picture's position in that table is
// its slot in cabImages. Mouse enter and exit set isHovered and repaint. paint asks
// pictureIndexFor for the slot that matches cabState and hover, and stretches that picture over
// localFloatBounds.
const std::array<const char*, CabMenuButton::numPictures> CabMenuButton::pictureResources {
    "CAB_1_svg", "CAB_1_hover_svg", "CAB_2_svg", "CAB_2_hover_svg", "CAB_off_hover_svg",
    "CAB_off_svg", "CAB_IR_hover_svg", "CAB_IR_svg", "CAB_3_svg", "CAB_3_hover_svg"
};

CabMenuButton::CabMenuButton()
{
    setName ("CabMenu");
    for (const auto* resource : pictureResources)
        cabImages.add (ta::assets::createDrawableFromResource (resource).release());
}

// The table pairs are not in state order, and the off and IR pairs list the hover picture first,
// so each state is mapped by hand. For example, state 1 hovered gives 4, CAB_off_hover_svg.
int CabMenuButton::pictureIndexFor (int state, bool hovered)
{
    switch (state)
    {
        case 0: return hovered ? 1 : 0;
        case 3: return hovered ? 3 : 2;
        case 1: return hovered ? 4 : 5;
        case 2: return hovered ? 6 : 7;
        case 4: return hovered ? 9 : 8;
        default: return 0;
    }
}

void CabMenuButton::mouseEnter (const juce::MouseEvent& e)
{
    if (cabState == 2 && additionalOnMouseEnter)
        additionalOnMouseEnter();
    isHovered = true;
    repaint();
    juce::Component::mouseEnter (e);
}

void CabMenuButton::mouseExit (const juce::MouseEvent& e)
{
    if (cabState == 2 && additionalOnMouseExit)
        additionalOnMouseExit();
    isHovered = false;
    repaint();
    juce::Component::mouseExit (e);
}

void CabMenuButton::paint (juce::Graphics& g)
{
    // An empty slot draws nothing.
    if (auto* picture = cabImages[pictureIndexFor (cabState, isHovered)])
        picture->drawWithin (g, localFloatBounds, juce::RectanglePlacement::stretchToFit, 1.0f);
}
