// Shows one of several lamp images by stacking one image child per frame over the whole lamp and
// keeping only the active child visible. setActiveImageIndex moves visibility from the old child
// to the new one, and resized keeps every child at the lamp's full bounds. The children are owned
// by frames and removed, last first, in the destructor.
LampComponent::LampComponent (const juce::String& name, const juce::OwnedArray<juce::Image>& images,
                              TarvikAudio::UILoading::UILoader::ComponentMetadata metadata, juce::Image maskImage,
                              juce::Image hitBoxImage)
    : juce::Component (name)
{
    setOpaque (false);
    for (int i = 0; i < images.size(); ++i)
    {
        // Each child shares the lamp's mask and hit box and is named after the lamp plus its
        // index, for example "Lamp_2".
        auto* child = new TarvikAudio::UILoading::ImageComponent (name + "_" + juce::String (i), *images[i], metadata,
                                                                  maskImage, hitBoxImage);
        frames.add (child);
        addChildComponent (child);
        // activeIndex starts at 0, so only the first frame is visible after construction.
        child->setVisible (i == activeIndex);
    }
}

LampComponent::~LampComponent()
{
    for (int i = frames.size(); --i >= 0;)
        frames.remove (i, true);
}

void LampComponent::resized()
{
    for (auto* f : frames)
        f->setBounds (getLocalBounds());
}

void LampComponent::setActiveImageIndex (int index)
{
    if (index < 0 || index >= frames.size() || index == activeIndex)
        return;
    if (juce::isPositiveAndBelow (activeIndex, frames.size()))
        frames[activeIndex]->setVisible (false);
    activeIndex = index;
    frames[activeIndex]->setVisible (true);
}
