/*
 * Lays a row of invisible toggle buttons over a frame strip. Each button selects its own index,
 * and the selected index picks the frame that is painted. The constructor makes one button per
 * metadata frame count, all in radio group 1, and starts on button 0.
 */
namespace TarvikAudio::UILoading
{
RadioButtonGroup::RadioButtonGroup (const juce::String& name, juce::OwnedArray<juce::Image>& frames, UILoader::ComponentMetadata metadata,
                                    juce::Image maskImage, juce::Image hitBoxImage)
    : juce::Component (name),
      DeferredImageResampler (*this, std::move (maskImage)),
      hitBox (std::move (hitBoxImage))
{
    images.swapWith (frames);
    for (int i = 0; i < metadata.numberOfFrames; ++i)
    {
        auto* b = new juce::ToggleButton (name + "_" + juce::String (i));
        b->setRadioGroupId (1, juce::sendNotification);
        // A click on button i goes through setSelectedButtonIndex, which sets every toggle without
        // notification, so no listener fires a second time.
        b->onClick = [this, i] { setSelectedButtonIndex (i); };
        b->setLookAndFeel (&invisibleLookAndFeel);
        addAndMakeVisible (b);
        buttons.add (b);
    }
    // When no frames are requested no button exists, and selectedIndex stays -1, which paint turns
    // into the grey notice.
    if (! buttons.isEmpty())
    {
        buttons[0]->setToggleState (true, juce::sendNotification);
        selectedIndex = 0;
    }
    setOpaque (false);
}

RadioButtonGroup::~RadioButtonGroup()
{
    // Every button is detached from invisibleLookAndFeel and then deleted back to front, before
    // any member is destroyed.
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i, true);
}

juce::ToggleButton* RadioButtonGroup::getButton (int index) const
{
    return juce::isPositiveAndBelow (index, buttons.size()) ? buttons[index] : nullptr;
}

void RadioButtonGroup::setSelectedButtonIndex (int index)
{
    // Out-of-range indices, -1 included, leave the selection and the toggles unchanged.
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;
    selectedIndex = index;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState (i == index, juce::dontSendNotification);
    repaint();
}

bool RadioButtonGroup::hitTest (int x, int y)
{
    return HitBoxMaskTester::hitTest (*this, x, y, hitBox, 127);
}

void RadioButtonGroup::paint (juce::Graphics& g)
{
    // The selected frame must exist and hold pixel data; otherwise the group's name is painted as
    // a grey notice.
    if (juce::isPositiveAndBelow (selectedIndex, images.size()) && images[selectedIndex]->isValid())
        drawImage (g, selectedIndex);
    else
        drawGreyNotice (g, *this, "RadioButtonGroup: " + getName());
}

void RadioButtonGroup::resized()
{
    if (buttons.isEmpty())
        return;
    // Integer division: a 100-pixel-wide group of 3 gets 33-pixel buttons at x = 0, 33 and 66.
    const auto w = getWidth() / buttons.size();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (i * w, 0, w, getHeight());
}
} // namespace TarvikAudio::UILoading
