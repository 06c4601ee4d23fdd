/*
 * Builds the audio device page on top of the juce::AudioDeviceManager held in the setup details.
 * It has device pickers, channel lists, sample rate and buffer size boxes, a test button, an input
 * level meter and device panel buttons. The panel listens to the manager, and each change message
 * makes updateAllControls create, refresh or drop controls, lay them out and size the panel to
 * fit. User choices go back to the manager through updateConfig or
 * ChannelSelectorListBox::flipEnablement. Row sizes come from the nearest TADeviceSelector
 * ancestor; without one, resized does nothing.
 */
namespace
{
juce::String getNoDeviceString()
{
    // The text of the ID -1 entry that stands for no device in both device boxes.
    return "<< " + TRANS ("none") + " >>";
}

// Turns a channel on or off, keeping between minNumber and maxNumber channels on: switching one
// on at the limit first switches off the lowest active channel when it lies below, else the highest.
void flipChannel (juce::BigInteger& channels, int index, int minNumber, int maxNumber)
{
    const auto numActive = channels.countNumberOfSetBits();

    if (channels[index])
    {
        // Switching a channel off is ignored at the minimum. For example, with minNumber 1 the
        // only active channel stays on.
        if (numActive > minNumber)
            channels.setBit (index, false);
        return;
    }

    // Example with maxNumber 2 and channels 1 and 3 on. Switching on 2 clears 1, the lowest,
    // because it lies below, giving 2 and 3. Switching on 0 instead clears 3, the highest, giving
    // 0 and 1.
    if (numActive >= maxNumber && numActive > 0)
    {
        const auto lowest = channels.findNextSetBit (0);
        channels.clearBit (lowest < index ? lowest : channels.getHighestBit());
    }

    channels.setBit (index, true);
}
} // namespace

//==============================================================================
TAListBox::TAListBox (const juce::String& name, juce::ListBoxModel* listModel) : juce::ListBox (name, listModel) {}

TAListBox::~TAListBox() = default;

void TAListBox::paint (juce::Graphics& g)
{
    // The first paint asks the list to reload its rows once before anything is drawn.
    if (! firstPaintDone)
    {
        firstPaintDone = true;
        updateContent();
    }

    // Fills the whole area with colour 1, then draws the body at the float position placeList
    // stored. The corner radius is 1% of the body width.
    g.setColour ((*colours)[1]);
    g.fillRect (0, 0, getWidth(), getHeight());
    g.setColour ((*colours)[3]);
    g.fillRoundedRectangle (bodyX, bodyY, bodyWidth, bodyHeight, 0.01f * bodyWidth);
}

// Left empty, so this replaces ListBox's own outline drawing. setOutlineThickness still insets the
// rows.
void TAListBox::paintOverChildren (juce::Graphics&) {}

//==============================================================================
SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& m)
    : manager (m), inputLevelGetter (m.getInputLevelGetter())
{
    // Polls 20 times a second.
    startTimerHz (20);
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter() = default;

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    // Repaints only when the level moves by more than 0.005. While hidden, the level is zeroed
    // without a repaint, so showing the panel again starts the comparison from silence.
    if (isShowing())
    {
        const auto newLevel = (float) inputLevelGetter->getCurrentLevel();
        if (std::abs (level - newLevel) > 0.005f)
        {
            level = newLevel;
            repaint();
        }
    }
    else
    {
        level = 0.0f;
    }
}

// Cube-root examples: level 0.001 draws as 0.1 and 0.125 as 0.5. Level 0 gives log 0 = minus
// infinity, and exp of that is 0.
void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    // The cube root spreads quiet guitar levels over more of the meter.
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), (float) std::exp (std::log (level) / 3.0));
}

//==============================================================================
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& t, AudioDeviceSetupDetails& setupDetails,
                                                    bool hideAdvancedOptionsWithButton)
    : type (t), setup (setupDetails)
{
    // Error reporting is a replaceable callback. The default opens an asynchronous warning box.
    showErrorBox = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    };

    if (hideAdvancedOptionsWithButton)
    {
        showAdvancedSettingsButton = std::make_unique<juce::TextButton> (TRANS ("Show advanced settings..."));
        showAdvancedSettingsButton->setClickingTogglesState (true);
        showAdvancedSettingsButton->onClick = [this] { toggleAdvancedSettings(); };
        addAndMakeVisible (*showAdvancedSettingsButton);
    }

    // Devices are scanned before any box is filled. The controls themselves are made by
    // updateAllControls, which runs from changeListenerCallback.
    type.scanForDevices();
    setup.manager->addChangeListener (this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    setup.manager->removeChangeListener (this);
}

// Walks up the parents to the first TADeviceSelector, whose fields supply every row size resized
// uses.
TADeviceSelector* AudioDeviceSettingsPanel::findSelector() const
{
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* selector = dynamic_cast<TADeviceSelector*> (p))
            return selector;
    return nullptr;
}

std::unique_ptr<juce::Label> AudioDeviceSettingsPanel::makeLabel (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (*label);
    return label;
}

// Falls back to 48 kHz when the rate is 0. For example, 256 samples at 48000 Hz read "256 samples
// (5.3 ms)".
juce::String AudioDeviceSettingsPanel::getBufferSizeText (int bufferSize, double sampleRate)
{
    const auto rate = sampleRate == 0.0 ? 48000.0 : sampleRate;
    return juce::String (bufferSize) + " samples (" + juce::String (bufferSize * 1000.0 / rate, 1) + " ms)";
}

void AudioDeviceSettingsPanel::resized()
{
    auto* selector = findSelector();
    if (selector == nullptr)
        return;

    const auto R = selector->rowHeight;
    const auto L = selector->labelHeight;
    const auto X = selector->controlX;
    const auto G = selector->rowGap;
    const auto W = 0.5f * localFloatBounds.getWidth();
    const auto y1 = localFloatBounds.getY();
    // Rows are fixed whether or not their controls exist. With R = 30 and G = 10, rows start at
    // y1, y1 + 40, y1 + 80 for the three-row input list, y1 + 180 for the output list, then y1 +
    // 280 and y1 + 320, and the button row at y1 + 375.
    const auto y2 = y1 + R + G;
    const auto y3 = y2 + R + G;
    const auto y4 = y3 + 3.0f * R + G;
    const auto y5 = y4 + 3.0f * R + G;
    const auto y6 = y5 + R + G;
    const auto y7 = y6 + R + 2.5f * G;

    // Labels use font 2 at height L and are centred vertically in their row.
    const auto placeLabel = [&] (juce::Label* label, float rowY)
    {
        if (label == nullptr)
            return;
        label->setFont ((*fonts)[2].withHeight (L));
        label->setBounds ((int) selector->labelX, (int) (rowY + (R - L) / 2.0f), (int) selector->labelWidth, (int) L);
    };
    const auto placeBox = [&] (juce::Component* box, juce::Label* label, float rowY)
    {
        if (box != nullptr)
            box->setBounds ((int) X, (int) rowY, (int) W, (int) R);
        placeLabel (label, rowY);
    };
    // The list's integer bounds cover the float area by flooring the top left and ceiling the
    // bottom right. The fractional rest goes into bodyX and bodyY so the painted body lands on the
    // float position. Example: X = 12.6, rowY = 80.4, W = 100, R = 30 gives bounds 12, 80, 101 x
    // 91 and a body offset of 0.6, 0.4.
    const auto placeList = [&] (ChannelSelectorListBox* list, juce::Label* label, float rowY)
    {
        placeLabel (label, rowY);
        if (list == nullptr)
            return;

        list->setRowHeight (juce::jmax (1, (int) R));
        const auto left = std::floor (X), top = std::floor (rowY);
        list->setBounds ((int) left, (int) top, (int) (std::ceil (X + W) - left), (int) (std::ceil (rowY + 3.0f * R) - top));
        list->bodyX = juce::jlimit (-1.0f, 1.0f, X - left);
        list->bodyY = juce::jlimit (-1.0f, 1.0f, rowY - top);
        list->bodyWidth = W;
        list->bodyHeight = 3.0f * R;
        // The thickness truncates to whole pixels, so W = 100 gives 0.7, which becomes 0.
        list->setOutlineThickness ((int) (W * 0.01f * 0.7f));
        list->resized();
    };

    placeBox (inputDeviceDropDown.get(), inputDeviceLabel.get(), y1);
    placeBox (outputDeviceDropDown.get(), outputDeviceLabel.get(), y2);
    placeList (inputChanList.get(), inputChanLabel.get(), y3);
    placeList (outputChanList.get(), outputChanLabel.get(), y4);
    placeBox (sampleRateDropDown.get(), sampleRateLabel.get(), y5);
    placeBox (bufferSizeDropDown.get(), bufferSizeLabel.get(), y6);

    // In the button row, the test button is 5.78 L wide and 1.7 L tall. The meter has the same
    // width, 1.5 L height, sits 2 (R - L) to its right and starts 0.1 L below the row top.
    const auto buttonWidth = 3.4f * 1.7f * L;
    if (testButton != nullptr)
        testButton->setBounds ((int) X, (int) y7, (int) buttonWidth, (int) (1.7f * L));
    if (inputLevelMeter != nullptr)
        inputLevelMeter->setBoundsFloat (X + buttonWidth + 2.0f * (R - L), y7 + 0.85f * L - 0.75f * L, buttonWidth, 1.5f * L);
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

// Device boxes and buttons are refreshed first. The channel, rate and buffer controls are then
// created, refreshed or dropped to match the current device.
void AudioDeviceSettingsPanel::updateAllControls()
{
    updateOutputsComboBox();
    updateInputsComboBox();
    updateControlPanelButton();
    updateResetButton();

    if (auto* currentDevice = setup.manager->getCurrentAudioDevice())
    {
        // A channel list appears only when there is a choice to make. For example, a device with 2
        // outputs and minNumOutputChannels 2 gets no output list.
        if (setup.maxNumOutputChannels > 0 && setup.minNumOutputChannels < currentDevice->getOutputChannelNames().size())
        {
            if (outputChanList == nullptr)
            {
                outputChanList = std::make_unique<ChannelSelectorListBox> (setup, ChannelSelectorListBox::audioOutputType,
                                                                           TRANS ("(no audio output channels found)"));
                addAndMakeVisible (*outputChanList);
                outputChanLabel = makeLabel (TRANS ("Output channels:"));
            }
            outputChanList->refresh();
        }
        else
        {
            outputChanLabel.reset();
            outputChanList.reset();
        }

        if (setup.maxNumInputChannels > 0 && setup.minNumInputChannels < currentDevice->getInputChannelNames().size())
        {
            if (inputChanList == nullptr)
            {
                inputChanList = std::make_unique<ChannelSelectorListBox> (setup, ChannelSelectorListBox::audioInputType,
                                                                          TRANS ("(no audio input channels found)"));
                addAndMakeVisible (*inputChanList);
                inputChanLabel = makeLabel (TRANS ("Input channels:"));
            }
            inputChanList->refresh();
        }
        else
        {
            inputChanLabel.reset();
            inputChanList.reset();
        }

        updateSampleRateComboBox (currentDevice);
        updateBufferSizeComboBox (currentDevice);
    }
    else
    {
        // With no device open, everything but the device boxes is removed, and both boxes select
        // the -1 none entry.
        inputChanLabel.reset();
        outputChanLabel.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();
        inputChanList.reset();
        outputChanList.reset();
        sampleRateDropDown.reset();
        bufferSizeDropDown.reset();

        if (outputDeviceDropDown != nullptr)
            outputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
        if (inputDeviceDropDown != nullptr)
            inputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
    }

    // Reapplies the look and feel to new children and lays them out. It then sizes the panel to
    // the lowest child's bottom plus 4 pixels, keeping the width.
    sendLookAndFeelChange();
    resized();

    auto bottom = 0;
    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());
    setSize (getWidth(), bottom + 4);
}

// Box IDs are the device index + 1 because 0 cannot be an item ID. A device not found, index -1,
// selects the none entry with ID -1. The test button is enabled only when the current device is
// found among the outputs.
void AudioDeviceSettingsPanel::selectCurrentDevices()
{
    auto* currentDevice = setup.manager->getCurrentAudioDevice();

    if (inputDeviceDropDown != nullptr)
    {
        const auto index = type.getIndexOfDevice (currentDevice, true);
        inputDeviceDropDown->setSelectedId (index < 0 ? index : index + 1, juce::dontSendNotification);
    }

    if (outputDeviceDropDown != nullptr)
    {
        const auto index = type.getIndexOfDevice (currentDevice, false);
        outputDeviceDropDown->setSelectedId (index < 0 ? index : index + 1, juce::dontSendNotification);
        if (testButton != nullptr)
            testButton->setEnabled (index >= 0);
    }
}

// The output or combined device box exists when outputs are wanted or the type uses one device for
// both directions, in which case it is labelled "Device:". It is refilled on every call, which
// resets its selection until selectCurrentDevices restores it.
void AudioDeviceSettingsPanel::updateOutputsComboBox()
{
    if (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceDropDown == nullptr)
        {
            outputDeviceDropDown = std::make_unique<juce::ComboBox>();
            outputDeviceDropDown->onChange = [this] { updateConfig (true, false, false, false); };
            addAndMakeVisible (*outputDeviceDropDown);
            outputDeviceLabel = makeLabel (type.hasSeparateInputsAndOutputs() ? TRANS ("Output:") : TRANS ("Device:"));

            if (setup.maxNumOutputChannels > 0)
            {
                testButton = std::make_unique<juce::TextButton> (TRANS ("Test"), TRANS ("Plays a test tone"));
                testButton->onClick = [this] { setup.manager->playTestSound(); };
                addAndMakeVisible (*testButton);
            }
        }

        addNamesToDeviceBox (*outputDeviceDropDown, false);
    }

    selectCurrentDevices();
}

// The input box and the level meter are made together, only when inputs are wanted and the type
// has separate input devices.
void AudioDeviceSettingsPanel::updateInputsComboBox()
{
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceDropDown == nullptr)
        {
            inputDeviceDropDown = std::make_unique<juce::ComboBox>();
            inputDeviceDropDown->onChange = [this] { updateConfig (false, true, false, false); };
            addAndMakeVisible (*inputDeviceDropDown);
            inputDeviceLabel = makeLabel (TRANS ("Input:"));

            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter> (*setup.manager);
            addAndMakeVisible (*inputLevelMeter);
        }

        addNamesToDeviceBox (*inputDeviceDropDown, true);
    }

    selectCurrentDevices();
}

// The control panel button is rebuilt on each call and exists only for devices that have a control
// panel.
void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    showUIButton.reset();

    auto* currentDevice = setup.manager->getCurrentAudioDevice();
    if (currentDevice != nullptr && currentDevice->hasControlPanel())
    {
        showUIButton = std::make_unique<juce::TextButton> (TRANS ("Control Panel"), TRANS ("Opens the device's own control panel"));
        addAndMakeVisible (*showUIButton);
        showUIButton->onClick = [this]
        {
            // When the panel call returns true, the device is closed and reopened to pick up the
            // new settings, and the window is brought back to the front.
            if (showDeviceControlPanel())
            {
                setup.manager->closeAudioDevice();
                setup.manager->restartLastAudioDevice();
                getTopLevelComponent()->toFront (true);
            }
        };
    }

    resized();
}

// Unlike the control panel button, the reset button is kept across calls and laid out only when
// first made.
void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* currentDevice = setup.manager->getCurrentAudioDevice();

    if (currentDevice != nullptr && currentDevice->hasControlPanel())
    {
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> (
                TRANS ("Reset Device"),
                TRANS ("Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel"));
            addAndMakeVisible (*resetDeviceButton);
            resetDeviceButton->onClick = [this]
            {
                setup.manager->closeAudioDevice();
                setup.manager->restartLastAudioDevice();
            };
            resized();
        }
    }
    else
    {
        resetDeviceButton.reset();
    }
}

bool AudioDeviceSettingsPanel::showDeviceControlPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return false;

    // Blocks the rest of the interface while the device's own panel is open.
    juce::Component modalWindow;
    modalWindow.setOpaque (true);
    modalWindow.addToDesktop (0);
    modalWindow.enterModalState();
    // The blocking component exists only until this function returns, so the modal state ends with
    // it. The bool result decides whether the button's handler restarts the device.
    return device->showControlPanel();
}

// The button flips its own toggle state before onClick, so the text names what the next click will
// do.
void AudioDeviceSettingsPanel::toggleAdvancedSettings()
{
    if (showAdvancedSettingsButton == nullptr)
        return;

    showAdvancedSettingsButton->setButtonText ((showAdvancedSettingsButton->getToggleState() ? TRANS ("Hide ") : TRANS ("Show "))
                                               + TRANS ("advanced settings..."));
    resized();
}

// Gives the device names IDs 1..n in order and adds the none entry with ID -1 last. The selection
// stays on none for selectCurrentDevices to correct.
void AudioDeviceSettingsPanel::addNamesToDeviceBox (juce::ComboBox& combo, bool isInputs)
{
    const auto devices = type.getDeviceNames (isInputs);

    combo.clear (juce::dontSendNotification);
    for (int i = 0; i < devices.size(); ++i)
        combo.addItem (devices[i], i + 1);

    combo.addItem (getNoDeviceString(), -1);
    combo.setSelectedId (-1, juce::dontSendNotification);
}

// Expects a non-null device. The change handler is detached while the list is rebuilt and
// reattached at the end. IDs are the rounded rates, so 44100.0 becomes item 44100, "44100 Hz",
// which updateConfig reads back as the rate.
void AudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice* currentDevice)
{
    if (sampleRateDropDown == nullptr)
    {
        sampleRateDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*sampleRateDropDown);
        sampleRateLabel = makeLabel (TRANS ("Sample rate:"));
    }
    else
    {
        sampleRateDropDown->clear();
        sampleRateDropDown->onChange = nullptr;
    }

    for (auto rate : currentDevice->getAvailableSampleRates())
    {
        const auto intRate = juce::roundToInt (rate);
        sampleRateDropDown->addItem (juce::String (intRate) + " Hz", intRate);
    }

    sampleRateDropDown->setText (juce::String (juce::roundToInt (currentDevice->getCurrentSampleRate())) + " Hz",
                                 juce::dontSendNotification);
    sampleRateDropDown->onChange = [this] { updateConfig (false, false, true, false); };
}

// Item IDs are the buffer sizes themselves, so the current size selects its own entry. Each text
// shows the latency at the current rate.
void AudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice* currentDevice)
{
    if (bufferSizeDropDown == nullptr)
    {
        bufferSizeDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*bufferSizeDropDown);
        bufferSizeLabel = makeLabel (TRANS ("Audio buffer size:"));
    }
    else
    {
        bufferSizeDropDown->clear();
        bufferSizeDropDown->onChange = nullptr;
    }

    const auto currentRate = currentDevice->getCurrentSampleRate();
    for (auto bufferSize : currentDevice->getAvailableBufferSizes())
        bufferSizeDropDown->addItem (getBufferSizeText (bufferSize, currentRate), bufferSize);

    bufferSizeDropDown->setSelectedId (currentDevice->getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeDropDown->onChange = [this] { updateConfig (false, false, false, true); };
}

// Each box's onChange sets one flag. The if-chain gives device changes priority, then rate, then
// buffer size.
void AudioDeviceSettingsPanel::updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate,
                                             bool updateBufferSize)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        // A selected ID below zero is the none entry and becomes an empty device name.
        if (outputDeviceDropDown != nullptr)
            config.outputDeviceName = outputDeviceDropDown->getSelectedId() < 0 ? juce::String() : outputDeviceDropDown->getText();
        if (inputDeviceDropDown != nullptr)
            config.inputDeviceName = inputDeviceDropDown->getSelectedId() < 0 ? juce::String() : inputDeviceDropDown->getText();
        // Types with one device for both directions use the output choice for input too.
        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // A new input device keeps the channels chosen before (a guitar stays on its input).
        if (updateInputDevice)
            config.useDefaultInputChannels = false;
        else
            config.useDefaultOutputChannels = true;

        // Passing true makes the manager treat this setup as the user's chosen device. The boxes
        // and control panel button are then realigned with whatever device actually opened.
        error = setup.manager->setAudioDeviceSetup (config, true);

        selectCurrentDevices();
        updateControlPanelButton();
        resized();
    }
    else if (updateSampleRate)
    {
        // An ID of 0 means no item is selected, so nothing is applied.
        if (sampleRateDropDown != nullptr && sampleRateDropDown->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeDropDown != nullptr && bufferSizeDropDown->getSelectedId() > 0)
        {
            config.bufferSize = bufferSizeDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }

    // Errors from any branch are reported through showErrorBox.
    if (error.isNotEmpty())
        showErrorBox (TRANS ("Error when trying to open audio device!"), error);
}

//==============================================================================
AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox (const AudioDeviceSetupDetails& setupDetails, BoxType boxType,
                                                                         const juce::String& noItemsText)
    : TAListBox ({}, nullptr), setup (setupDetails), type (boxType), noItemsMessage (noItemsText)
{
    // Items are filled before the box becomes its own model, so the first row count is already
    // right.
    refresh();
    setModel (this);
}

AudioDeviceSettingsPanel::ChannelSelectorListBox::~ChannelSelectorListBox() = default;

void AudioDeviceSettingsPanel::ChannelSelectorListBox::refresh()
{
    items.clear();

    if (auto* currentDevice = setup.manager->getCurrentAudioDevice())
    {
        items = type == audioInputType ? currentDevice->getInputChannelNames() : currentDevice->getOutputChannelNames();

        // Stereo pairs fold two names into one row, and an odd last name stays alone, so five
        // channels give three rows.
        if (setup.useStereoPairs)
        {
            juce::StringArray pairs;
            for (int i = 0; i < items.size(); i += 2)
            {
                if (i + 1 >= items.size())
                    pairs.add (items[i].trim());
                else
                    pairs.add (getNameForChannelPair (items[i], items[i + 1]));
            }
            items = pairs;
        }
    }

    updateContent();
    repaint();
}

juce::String AudioDeviceSettingsPanel::ChannelSelectorListBox::getNameForChannelPair (const juce::String& name1, const juce::String& name2)
{
    // The longest shared start, cut back to a blank so "Input 11" + "Input 12" reads
    // "Input 11 + Input 12"'s second half as "12", not "2".
    auto length = 0;
    // Matching ignores case. "Left" and "Right" share nothing and give "Left + Right". "Out 1" and
    // "Out 2" share "Out ", giving "Out 1 + 2".
    while (length < name1.length() && name1.substring (0, length + 1).equalsIgnoreCase (name2.substring (0, length + 1)))
        ++length;

    auto shared = name1.substring (0, length);
    while (shared.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (shared.getLastCharacter()))
        shared = shared.dropLastCharacters (1);

    return name1.trim() + " + " + name2.substring (shared.length()).trim();
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

// A pair row shows as ticked when either of its two channels is on.
bool AudioDeviceSettingsPanel::ChannelSelectorListBox::isChannelTicked (int row) const
{
    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& channels = type == audioInputType ? config.inputChannels : config.outputChannels;

    if (setup.useStereoPairs)
        return channels[row * 2] || channels[row * 2 + 1];

    return channels[row];
}

// The tick box sits right-aligned in the first rowHeight pixels, the area listBoxItemClicked
// treats as the tick column. The name starts 0.3 tick widths after it, at half the row height.
void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto h = (float) height;
    const auto tickSize = 0.75f * h;
    const auto tickEdge = (float) getRowHeight();

    getLookAndFeel().drawTickBox (g, *this, tickEdge - tickSize, (h - tickSize) / 2.0f, tickSize, tickSize, isChannelTicked (row), true,
                                  true, false);

    g.setColour (findColour (juce::ListBox::textColourId, true));
    g.setFont ((*fonts)[1].withHeight (0.5f * h));
    g.drawText (items[row], (int) (tickEdge + 0.3f * tickSize), (int) ((h - 0.5f * h) / 2.0f),
                (int) ((float) width - tickSize - tickEdge - 0.3f * tickSize), (int) (0.5f * h),
                juce::Justification::centredLeft, true);
}

// A click on the row body only selects the row; only a click in the tick column flips the channel.
// Ctrl or Command lets a further input channel be added instead of replacing the current one.
void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);

    if (e.x < getRowHeight())
        flipEnablement (row, e.mods.isCommandDown() || e.mods.isCtrlDown());
}

// A double click, like Return, flips without the modifier, so a mono input row replaces the
// current input.
void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row, false);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::returnKeyPressed (int row)
{
    flipEnablement (row, false);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::flipEnablement (int row, bool modifierHeld)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();

    // Pair mode folds the 256 channel bits into 128 pair bits and applies halved limits, so min 2
    // and max 4 channels become 1 and 2 pairs. Each pair bit is then expanded back to both its
    // channels.
    if (setup.useStereoPairs)
    {
        auto& channels = type == audioInputType ? config.inputChannels : config.outputChannels;
        juce::BigInteger pairs;
        for (int k = 0; k < 128; ++k)
            pairs.setBit (k, channels[2 * k] || channels[2 * k + 1]);

        if (type == audioInputType)
        {
            config.useDefaultInputChannels = false;
            flipChannel (pairs, row, setup.minNumInputChannels / 2, setup.maxNumInputChannels / 2);
        }
        else
        {
            config.useDefaultOutputChannels = false;
            flipChannel (pairs, row, setup.minNumOutputChannels / 2, setup.maxNumOutputChannels / 2);
        }

        for (int i = 0; i < 256; ++i)
            channels.setBit (i, pairs[i / 2]);
    }
    else if (type == audioInputType)
    {
        config.useDefaultInputChannels = false;
        // Mono inputs allow one channel unless the modifier is held. With input 0 on, flipping 3
        // clears 0 and sets 3. With the modifier, up to maxNumInputChannels stay on.
        flipChannel (config.inputChannels, row, setup.minNumInputChannels, modifierHeld ? setup.maxNumInputChannels : 1);
    }
    else
    {
        config.useDefaultOutputChannels = false;
        flipChannel (config.outputChannels, row, setup.minNumOutputChannels, setup.maxNumOutputChannels);
    }

    // The new channels apply at once, and isChannelTicked reads them back from the manager
    // whenever rows repaint.
    setup.manager->setAudioDeviceSetup (config, true);
}
