/*
 * Builds the product editor around a face component that the processor owns and keeps. The
 * constructor attaches the face through initUI, which binds the gain dial, power switch and two
 * toggle buttons to parameters with JUCE attachments and registers parameter listeners that keep
 * the pedal and channel lamps current. cleanupUI undoes each binding and detaches the face without
 * deleting it, so a later editor can attach it again. Lamp updates always move to the message
 * thread with callAsync and check through a SafePointer that the editor still exists.
 */
#include "TorvaneEditor.h"

TorvaneEditor::Config TorvaneEditor::getConfig()
{
    // Flags passed to the base editor: the top background and power lamp fade with power in a
    // single step, and the background is drawn transparent.
    Config c;
    c.fadeTopBackgroundWithPower = true;
    c.hasPowerLedImage = true;
    c.fadeOnPowerOff = true;
    c.powerLedFadeInSteps = 1;
    c.powerLedFadeOutSteps = 1;
    c.hasTransparentBackground = true;
    return c;
}

TorvaneEditor::TorvaneEditor (TorvaneProcessor& p)
    : Base (p, getConfig()),
      torvaneProcessor (p)
{
    // initUI runs before the base's own dial, value label and background are hidden, and resized()
    // then lays out the face at the editor's current size.
    initUI();
    // The face brings its own dial and background.
    mainKnob.setVisible (false);
    mainKnobValueLabel.setVisible (false);
    backgroundImage.setVisible (false);
    resized();
}

TorvaneEditor::~TorvaneEditor()
{
    cleanupUI();
}

void TorvaneEditor::initUI()
{
    // Clearing first lets initUI run again without doubling attachments, listeners or the child
    // component.
    cleanupUI();

    auto& loader = torvaneProcessor.getUILoader();
    auto& root = torvaneProcessor.uiRootComponent;
    addChildComponent (root);
    root.setVisible (true);
    // Sent to the back so the base editor's own children stay drawn above the face.
    root.toBack();

    // Layer 0 holds the off-state background and layer 1 the on-state backgrounds, so the lit
    // images are ordered above the unlit one.
    sortingLayerManager = std::make_unique<Wrenfield::SortingLayerManager> (root);
    if (auto* c = loader.findComponent ("BackgroundOff"))
        sortingLayerManager->setSortingLayer (*c, 0);
    for (const char* name : { "SwitchBackgroundOn", "TopBackgroundOn" })
        if (auto* c = loader.findComponent (name))
            sortingLayerManager->setSortingLayer (*c, 1);

    topBackground = loader.findComponent ("TopBackgroundOn");
    powerLed = loader.findComponent ("SwitchBackgroundOn");
    powerSwitch = loader.findComponent ("Power Switch");

    // Runs after topBackground, powerLed and powerSwitch are found, since it works from those
    // components.
    initLEDImageState();

    auto& state = torvaneProcessor.getParameterState();
    if (auto* dial = dynamic_cast<juce::Slider*> (loader.findComponent ("Gain Dial")))
    {
        gainDialAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "Amp-Gain", *dial);
        // parameterIdByControl records which parameter each face control drives.
        parameterIdByControl[dial] = "Amp-Gain";
        // The value popup shows one decimal with the trailing zero kept, e.g. 6.0 rather than 6,
        // placed at 35% across the dial at its top edge.
        gainDialValuePopup = std::make_unique<PopupLabelAttachment> (*dial);
        if (auto* box = gainDialValuePopup->getLabel())
        {
            box->numDecimals = 1;
            box->trimTrailingZero = false;
        }
        gainDialValuePopup->labelXRatio = 0.35f;
        gainDialValuePopup->labelYRatio = 0.0f;
    }

    if (auto* power = dynamic_cast<juce::Slider*> (loader.findComponent ("Power Switch")))
    {
        powerSwitchAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "Bypass", *power);
        parameterIdByControl[power] = "Bypass";
        // The lamp follows the switch at once; the parameter's listener then runs the fades.
        auto followSwitch = [safe = juce::Component::SafePointer<TorvaneEditor> (this), power]
        {
            // The lamp is fully lit when the switch value is above 0.5 and hidden otherwise; the
            // SafePointer makes a callback after the editor is gone do nothing.
            if (auto* editor = safe.getComponent(); editor != nullptr && editor->config.hasPowerLedImage && editor->powerLed != nullptr)
                editor->powerLed->setAlpha (power->getValue() > 0.5 ? 1.0f : 0.0f);
        };
        // A TAPopupLabelKnob gets the extra callback so its own onValueChange handling stays in
        // place; any other slider gets onValueChange itself.
        if (auto* knob = dynamic_cast<TAPopupLabelKnob*> (power))
            knob->onValueChangeExtra = std::move (followSwitch); // keeps the knob's own value-box handling
        else
            power->onValueChange = std::move (followSwitch);
    }

    if (auto* channel = dynamic_cast<juce::Button*> (loader.findComponent ("Channel Toggle")))
    {
        channelToggleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "Channel", *channel);
        parameterIdByControl[channel] = "Channel";
    }
    if (auto* pedal = dynamic_cast<juce::Button*> (loader.findComponent ("Pedal Toggle")))
    {
        pedalToggleAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, "Pedal", *pedal);
        parameterIdByControl[pedal] = "Pedal";
    }

    pedalLamp = loader.findComponent ("Pedal Lamp");
    channelLamp = loader.findComponent ("Channel Lamp");

    // Each lamp listens to two parameters, so it refreshes when either the power state or its own
    // switch changes; listenTo returns an empty pointer when a parameter is absent.
    powerListenerForPedalLamp = listenTo ("Bypass", &TorvaneEditor::refreshPedalLamp);
    pedalListener = listenTo ("Pedal", &TorvaneEditor::refreshPedalLamp);
    powerListenerForChannelLamp = listenTo ("Bypass", &TorvaneEditor::refreshChannelLamp);
    channelListener = listenTo ("Channel", &TorvaneEditor::refreshChannelLamp);

    // Sets both lamps from the current parameter values once, without waiting for a change.
    refreshPedalLamp();
    refreshChannelLamp();
    resized();
}

void TorvaneEditor::cleanupUI()
{
    // Listeners and attachments go first, since they capture this editor or its controls and could
    // otherwise call into a half-dismantled face.
    powerListenerForPedalLamp.reset();
    pedalListener.reset();
    powerListenerForChannelLamp.reset();
    channelListener.reset();
    gainDialAttachment.reset();
    gainDialValuePopup.reset();
    powerSwitchAttachment.reset();
    channelToggleAttachment.reset();
    pedalToggleAttachment.reset();

    // Puts back a callback that does nothing on the knob, or clears onValueChange on a plain
    // slider, so the face's switch keeps no callback into this editor after it closes.
    if (auto* knob = dynamic_cast<TAPopupLabelKnob*> (powerSwitch.getComponent()))
        knob->onValueChangeExtra = [] {};
    else if (auto* slider = dynamic_cast<juce::Slider*> (powerSwitch.getComponent()))
        slider->onValueChange = nullptr;

    pedalLamp = nullptr;
    channelLamp = nullptr;
    sortingLayerManager.reset();
    // The root is only removed, not deleted; the processor keeps it with its state for the next
    // editor.
    removeChildComponent (&torvaneProcessor.uiRootComponent);
}

void TorvaneEditor::placeSkeuomorphicComponents()
{
    // Skipped while the editor has no area, so the loader never lays out the face at zero size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    torvaneProcessor.uiRootComponent.setBounds (getLocalBounds());
    torvaneProcessor.getUILoader().applyLayout();
}

float TorvaneEditor::normalisedValueOf (const char* parameterId) const
{
    // Returns the parameter's normalised 0..1 value, or 0 when no parameter has that id, which
    // leaves the lamps dark.
    if (auto* p = torvaneProcessor.getParameterState().getParameter (parameterId))
        return p->getValue();
    return 0.0f;
}

std::unique_ptr<ParameterListener> TorvaneEditor::listenTo (const char* parameterId, void (TorvaneEditor::*refresh)())
{
    auto* parameter = torvaneProcessor.getParameterState().getParameter (parameterId);
    if (parameter == nullptr)
        return {};
    // The float the listener passes is ignored; the refresh method rereads every parameter it
    // needs.
    return std::make_unique<ParameterListener> (parameter, [this, refresh] (float) { (this->*refresh)(); }, true);
}

void TorvaneEditor::refreshPedalLamp()
{
    // Parameter changes can arrive on other threads, so the lamp work is posted to the message
    // thread; the SafePointer skips it if the editor was deleted in the meantime.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<TorvaneEditor> (this)]
                                     {
                                         auto* editor = safe.getComponent();
                                         if (editor == nullptr)
                                             return;
                                         if (auto* lamp = dynamic_cast<LampComponent*> (editor->pedalLamp))
                                         {
                                             // Lit only when both the power and the pedal values
                                             // are above 0.5.
                                             const auto lit = editor->normalisedValueOf ("Bypass") > 0.5f && editor->normalisedValueOf ("Pedal") > 0.5f;
                                             lamp->setActiveImageIndex (lit ? 1 : 0);
                                         }
                                     });
}

void TorvaneEditor::refreshChannelLamp()
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<TorvaneEditor> (this)]
                                     {
                                         auto* editor = safe.getComponent();
                                         if (editor == nullptr)
                                             return;
                                         if (auto* lamp = dynamic_cast<LampComponent*> (editor->channelLamp))
                                         {
                                             // Frame 0 when power is off; otherwise the channel
                                             // index plus one, so channel 1 (index 0) shows frame
                                             // 1 and channel 2 (index 1) shows frame 2.
                                             auto frame = 0;
                                             if (editor->normalisedValueOf ("Bypass") > 0.5f)
                                                 if (auto* channel = editor->torvaneProcessor.getParameterState().getRawParameterValue ("Channel"))
                                                     frame = (int) channel->load() + 1;
                                             lamp->setActiveImageIndex (frame);
                                         }
                                     });
}
