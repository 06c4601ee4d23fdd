/*
 * Inherits the base factory's constructors and overrides only component creation, which yields a
 * knob or a placeholder.
 */
#pragma once

// "SWITCH" elements: two-position switch knobs.
class TwoPositionSwitchKnobFactory : public TarvikAudio::UILoading::ComponentFactory
{
public:
    using ComponentFactory::ComponentFactory;
    juce::Component* createComponent (const TarvikAudio::UILoading::UILoader::ComponentMetadata& metadata) override;
};
