// Lays out a device-settings screen: an optional device-type box, one `AudioDeviceSettingsPanel`
// for the current device type, an optional MIDI-input tick list and an optional MIDI-output box.
// The selector listens to the device manager and also polls it every second. Both paths call
// `updateAllControls`, which rebuilds the panel when the current type name changes, refills the
// MIDI lists and lays everything out again. The type box exists only when the manager offers more
// than one type; otherwise index 0 is used. The constructor registers the listener before the
// first update, and the destructor removes it.
TADeviceSelector::TADeviceSelector (juce::AudioDeviceManager& dm, int minInputChannelsToUse, int maxInputChannelsToUse,
                                    int minOutputChannelsToUse, int maxOutputChannelsToUse, bool showMidiInputOptions,
                                    bool showMidiOutputSelector, bool showChannelsAsStereoPairsToUse,
                                    bool hideAdvancedOptionsWithButtonToUse)
    : deviceManager (dm),
      minOutputChannels (minOutputChannelsToUse),
      maxOutputChannels (maxOutputChannelsToUse),
      minInputChannels (minInputChannelsToUse),
      maxInputChannels (maxInputChannelsToUse),
      showChannelsAsStereoPairs (showChannelsAsStereoPairsToUse),
      hideAdvancedOptionsWithButton (hideAdvancedOptionsWithButtonToUse)
{
    // The channel limits must satisfy 0 ≤ min ≤ max. These are `jassert` checks, which test
    // nothing in release builds.
    jassert (minOutputChannels >= 0 && minOutputChannels <= maxOutputChannels);
    jassert (minInputChannels >= 0 && minInputChannels <= maxInputChannels);

    const auto& types = deviceManager.getAvailableDeviceTypes();

    if (types.size() > 1)
    {
        deviceTypeDropDown = std::make_unique<juce::ComboBox>();
        // Item IDs are index + 1 because ID 0 means "nothing selected" in a `ComboBox`.
        // `updateDeviceType` and `updateAllControls` subtract the 1 again.
        for (int i = 0; i < types.size(); ++i)
            deviceTypeDropDown->addItem (types.getUnchecked (i)->getTypeName(), i + 1);

        addAndMakeVisible (*deviceTypeDropDown);
        deviceTypeDropDown->onChange = [this] { updateDeviceType(); };

        deviceTypeDropDownLabel = std::make_unique<juce::Label> (juce::String(), TRANS ("Audio device type:"));
        deviceTypeDropDownLabel->setJustificationType (juce::Justification::right);
        addAndMakeVisible (*deviceTypeDropDownLabel);
    }

    if (showMidiInputOptions)
    {
        midiInputsList = std::make_unique<MidiInputSelectorComponentListBox> (deviceManager,
                                                                              "(" + TRANS ("No MIDI inputs available") + ")");
        addAndMakeVisible (*midiInputsList);

        midiInputsLabel = std::make_unique<juce::Label> (juce::String(), TRANS ("Active MIDI inputs:"));
        midiInputsLabel->setJustificationType (juce::Justification::topRight);
        // The label is placed by attaching it to the left of the list, not by `resized`.
        midiInputsLabel->attachToComponent (midiInputsList.get(), true);

        // The scan button exists only where the platform offers the pairing dialogue.
        if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
        {
            bluetoothButton = std::make_unique<juce::TextButton> (TRANS ("Bluetooth MIDI"), TRANS ("Scan for bluetooth MIDI devices"));
            addAndMakeVisible (*bluetoothButton);
            bluetoothButton->onClick = [this] { handleBluetoothButton(); };
        }
    }

    if (showMidiOutputSelector)
    {
        midiOutputSelector = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*midiOutputSelector);
        midiOutputSelector->onChange = [this] { updateMidiOutput(); };

        midiOutputLabel = std::make_unique<juce::Label> ("lm", TRANS ("MIDI Output:"));
        // This label is also placed by attaching it to the left of its box.
        midiOutputLabel->attachToComponent (midiOutputSelector.get(), true);
    }

    deviceManager.addChangeListener (this);
    updateAllControls();
    startTimer (1000);
}

TADeviceSelector::~TADeviceSelector()
{
    // The manager keeps its listeners, so it must forget this selector before the selector is
    // destroyed.
    deviceManager.removeChangeListener (this);
}

void TADeviceSelector::setItemHeight (int newItemHeight)
{
    itemHeight = newItemHeight;
    resized();
}

juce::ListBox* TADeviceSelector::getMidiInputSelectorListBox() const noexcept
{
    return midiInputsList.get();
}

void TADeviceSelector::resized()
{
    const auto x0 = localFloatBounds.getX(), y0 = localFloatBounds.getY();
    const auto w = localFloatBounds.getWidth(), h = localFloatBounds.getHeight();

    if (deviceTypeDropDown != nullptr)
    {
        // The casts truncate to whole pixels. The box is about 31% of the width, e.g. 185 pixels
        // of 600.
        deviceTypeDropDown->setBounds ((int) controlX, (int) y0, (int) (w * 0.515f * 0.6f), (int) rowHeight);
        deviceTypeDropDownLabel->setFont ((*fonts)[1].withHeight (labelHeight));
        // The label is centred vertically in the row: for a 30-high row and 20-high text it starts
        // 5 below `y0`.
        deviceTypeDropDownLabel->setBounds ((int) labelX, (int) (y0 + (rowHeight - labelHeight) / 2.0f), (int) labelWidth,
                                            (int) labelHeight);

        if (audioDeviceSettingsComp != nullptr)
            audioDeviceSettingsComp->setBoundsFloat (x0, typeRowGap + rowHeight, w, h - typeRowGap - rowHeight);
    }
    else if (audioDeviceSettingsComp != nullptr)
    {
        audioDeviceSettingsComp->setBoundsFloat (x0, y0, w, h);
    }
}

void TADeviceSelector::timerCallback()
{
    // The device manager does not report every change (a device unplugged in the meantime).
    updateAllControls();
}

void TADeviceSelector::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void TADeviceSelector::updateDeviceType()
{
    if (deviceTypeDropDown == nullptr)
        return;

    // `OwnedArray::operator[]` yields nullptr out of range, so ID 0 (nothing selected) gives index
    // -1 and changes nothing.
    if (auto* type = deviceManager.getAvailableDeviceTypes()[deviceTypeDropDown->getSelectedId() - 1])
    {
        // The old panel is dropped before the switch so that `updateAllControls` below finds no
        // panel and builds one for the new type.
        audioDeviceSettingsComp.reset();
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
        updateAllControls();
    }
}

void TADeviceSelector::updateMidiOutput()
{
    if (midiOutputSelector == nullptr)
        return;

    const auto selectedId = midiOutputSelector->getSelectedId();

    // -1 is the ID of the "no device" item.
    if (selectedId == -1)
        deviceManager.setDefaultMidiOutputDevice ({});
    else if (juce::isPositiveAndBelow (selectedId - 1, listedMidiOutputs.size()))
        deviceManager.setDefaultMidiOutputDevice (listedMidiOutputs[selectedId - 1].identifier);
    else
        deviceManager.setDefaultMidiOutputDevice ({});
}

void TADeviceSelector::handleBluetoothButton()
{
    if (! juce::RuntimePermissions::isGranted (juce::RuntimePermissions::bluetoothMidi))
        juce::RuntimePermissions::request (juce::RuntimePermissions::bluetoothMidi, [] (bool) {});

    // The permission is checked again after the request, and the dialogue opens only if it is
    // granted at that moment.
    if (juce::RuntimePermissions::isGranted (juce::RuntimePermissions::bluetoothMidi))
        juce::BluetoothMidiDevicePairingDialogue::open();
}

void TADeviceSelector::updateAllControls()
{
    // The text is set without notification, so this does not run `updateDeviceType`. Matching the
    // text selects the current type's item, which the index below relies on.
    if (deviceTypeDropDown != nullptr)
        deviceTypeDropDown->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    // The panel survives updates that keep the same type name and is rebuilt only when it is
    // missing or the type changed.
    if (audioDeviceSettingsComp == nullptr || audioDeviceSettingsCompType != deviceManager.getCurrentAudioDeviceType())
    {
        audioDeviceSettingsCompType = deviceManager.getCurrentAudioDeviceType();
        audioDeviceSettingsComp.reset();

        // With types [A, B] and B current, the box shows ID 2, so index 1 is used. Without a box,
        // index 0 is used.
        const auto index = deviceTypeDropDown == nullptr ? 0 : deviceTypeDropDown->getSelectedId() - 1;
        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            AudioDeviceSetupDetails details;
            details.manager = &deviceManager;
            details.minNumInputChannels = minInputChannels;
            details.maxNumInputChannels = maxInputChannels;
            details.minNumOutputChannels = minOutputChannels;
            details.maxNumOutputChannels = maxOutputChannels;
            details.useStereoPairs = showChannelsAsStereoPairs;

            audioDeviceSettingsComp = std::make_unique<AudioDeviceSettingsPanel> (*type, details, hideAdvancedOptionsWithButton);
            addAndMakeVisible (*audioDeviceSettingsComp);
            // Added first: the panel takes its geometry from this selector.
            audioDeviceSettingsComp->updateAllControls();
        }
    }

    if (midiInputsList != nullptr)
    {
        midiInputsList->updateDevices();
        midiInputsList->updateContent();
        midiInputsList->repaint();
    }

    if (midiOutputSelector != nullptr)
    {
        // The output box is emptied and refilled on every update, including every timer tick.
        midiOutputSelector->clear();
        listedMidiOutputs = juce::MidiOutput::getAvailableDevices();

        midiOutputSelector->addItem (getNoDeviceString(), -1);
        midiOutputSelector->addSeparator();

        // Only an entry whose identifier equals a non-empty default is selected. With no default,
        // not even the "no device" item is selected after `clear`.
        const auto defaultOutput = deviceManager.getDefaultMidiOutputIdentifier();
        for (int i = 0; i < listedMidiOutputs.size(); ++i)
        {
            midiOutputSelector->addItem (listedMidiOutputs[i].name, i + 1);
            if (defaultOutput.isNotEmpty() && listedMidiOutputs[i].identifier == defaultOutput)
                midiOutputSelector->setSelectedId (i + 1);
        }
    }

    // The layout is redone last so that a panel created above gets its bounds.
    resized();
}

//==============================================================================
TADeviceSelector::MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox (juce::AudioDeviceManager& dm,
                                                                                       const juce::String& noItemsText)
    : juce::ListBox ({}, nullptr), deviceManager (dm), noItemsMessage (noItemsText)
{
    // The devices are read before the model is set, so the first row count is already right.
    updateDevices();
    setModel (this);
    setOutlineThickness (1);
}

void TADeviceSelector::MidiInputSelectorComponentListBox::updateDevices()
{
    items = juce::MidiInput::getAvailableDevices();
}

int TADeviceSelector::MidiInputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

void TADeviceSelector::MidiInputSelectorComponentListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                                           bool rowIsSelected)
{
    // Rows outside the current device list are left blank; the list can change between updates.
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    if (rowIsSelected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId).withMultipliedAlpha (0.3f));

    const auto& item = items.getReference (row);
    const auto enabled = deviceManager.isMidiInputDeviceEnabled (item.identifier);
    // The first `height` pixels of a row hold the tick box. For a 20-high row the box is 15 square
    // at x 5 to 20, and the name starts at x 25.
    const auto x = height;
    const auto tickW = 0.75f * (float) height;

    getLookAndFeel().drawTickBox (g, *this, (float) x - tickW, ((float) height - tickW) / 2.0f, tickW, tickW, enabled, true, true, false);

    g.setFont (juce::Font (0.5f * (float) height));
    g.setColour (findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (enabled ? 1.0f : 0.6f));
    // Only the text after the last blank is shown: "USB MIDI Keyboard" draws as "Keyboard".
    const auto name = item.name.containsChar (' ') ? item.name.fromLastOccurrenceOf (" ", false, false) : item.name;
    g.drawText (name, x + 5, 0, width - x - 5, height, juce::Justification::centredLeft, true);
}

void TADeviceSelector::MidiInputSelectorComponentListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);
    // A single click toggles only in the tick column, which is one row height wide; elsewhere it
    // only selects the row.
    if (e.x < getRowHeight())
        flipEnablement (row);
}

void TADeviceSelector::MidiInputSelectorComponentListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void TADeviceSelector::MidiInputSelectorComponentListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

void TADeviceSelector::MidiInputSelectorComponentListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);

    if (items.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont (0.5f * (float) getRowHeight());
        // The empty-list message fills the top half of the box.
        g.drawText (noItemsMessage, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

void TADeviceSelector::MidiInputSelectorComponentListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto identifier = items[row].identifier;
    // The new state is the opposite of the manager's current state for that identifier, not of
    // what was last painted.
    deviceManager.setMidiInputDeviceEnabled (identifier, ! deviceManager.isMidiInputDeviceEnabled (identifier));
}

//==============================================================================
TAAudioDeviceSelectorComponent::~TAAudioDeviceSelectorComponent() = default;
