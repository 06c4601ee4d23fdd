#pragma once

#include "TorvaneProcessor.h"
#include <wrenfield_sortinglayers/wrenfield_sortinglayers.h>

// The product's editor: the family's amp editor with the amplifier face that the processor keeps.
// Each editor attaches the processor's face, binds its dial, switches and lamps to the
// parameters, and hands them back when it closes; the face keeps its state between editors.
class TorvaneEditor : public TorvaneEditorBase<TorvaneComponentNames, TorvaneColors>
{
public:
    using Base = TorvaneEditorBase<TorvaneComponentNames, TorvaneColors>;

    explicit TorvaneEditor (TorvaneProcessor& processor);
    ~TorvaneEditor() override;

    static Config getConfig();

    // Attaches and binds the face; cleanupUI first, so it may run again.
    void initUI();
    // Unbinds the face and takes it out of this editor.
    void cleanupUI();

    void placeSkeuomorphicComponents() override;
    float getTransparentBackgroundHeight() const override { return 0.08f; }
    float getTransparentBackgroundAlpha() const override { return 0.3f; }
    float getInputMeterX() const override { return 0.075f * (float) getWidth(); }
    float getOutputMeterX() const override { return 0.328f * (float) getWidth(); }

    std::unique_ptr<Wrenfield::SortingLayerManager> sortingLayerManager;
    juce::Component* pedalLamp = nullptr;
    juce::Component* channelLamp = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> gainDialAttachment, powerSwitchAttachment;
    std::unique_ptr<PopupLabelAttachment> gainDialValuePopup;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> channelToggleAttachment, pedalToggleAttachment;
    std::unique_ptr<ParameterListener> powerListenerForPedalLamp, pedalListener, powerListenerForChannelLamp, channelListener;

private:
    TorvaneProcessor& torvaneProcessor;

    void refreshPedalLamp();
    void refreshChannelLamp();
    float normalisedValueOf (const char* parameterId) const;
    std::unique_ptr<ParameterListener> listenTo (const char* parameterId, void (TorvaneEditor::*refresh)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TorvaneEditor)
};
