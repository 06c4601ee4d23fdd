/*
 * Builds the standalone's main window around a plug-in holder. The constructor creates the holder,
 * wraps the processor's editor in a content component and places the window from the frame corner
 * stored in the holder's settings. Every move records the frame position, so
 * saveSettingsWithoutDisplay can store a place without asking the display; the destructor stores
 * the current one. The options button opens a numbered popup menu for audio settings, save, load
 * and reset. The nested content component sizes itself to the editor plus a notification strip
 * shown while input is muted, and keeps the window's resize limits in step with the editor's
 * constrainer.
 */
namespace juce
{
TarvikStandaloneFilterWindow::TarvikStandaloneFilterWindow (const String& title, Colour backgroundColour, PropertySet* settingsToUse,
                                                            bool takeOwnershipOfSettings, const String& preferredDefaultDeviceName,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& constrainToConfiguration,
                                                            bool autoOpenMidiDevices)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
{
    // The false keeps the buttons on the right of the title bar.
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    // Triggered on mouse down so the menu opens while the button is still pressed.
    optionsButton.setTriggeredOnMouseDown (true);

    // The holder must exist before the content component, whose constructor reads the processor
    // and the holder's mute flag.
    pluginHolder = std::make_unique<TarvikStandalonePluginHolder> (settingsToUse, takeOwnershipOfSettings, preferredDefaultDeviceName,
                                                                   preferredSetupOptions, constrainToConfiguration,
                                                                   autoOpenMidiDevices);

    setContentOwned (new MainContentComponent (*this), true);

    if (auto* props = pluginHolder->settings.get())
    {
        const auto x = props->getIntValue (windowXKey, -100);
        const auto y = props->getIntValue (windowYKey, -100);

        // -100 marks a missing coordinate: a place stored as -100 on either axis counts as missing
        // and the window is centred instead.
        if (x != -100 && y != -100)
            setBoundsConstrained ({ x, y, getWidth(), getHeight() });
        else
            centreWithSize (getWidth(), getHeight());
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }

    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);

    // Seeded here so a display lost before the first move still leaves a place to save.
    lastFramePosition = getFramePosition();
}

TarvikStandaloneFilterWindow::~TarvikStandaloneFilterWindow()
{
    // Saved before the holder is destroyed, because savePlace writes through the holder's
    // settings.
    savePlace (getFramePosition());

    // The processor is detached from the player and the editor removed before the holder, which
    // holds the processor, is deleted.
    pluginHolder->player.setProcessor (nullptr);
    clearContentComponent();
    pluginHolder = nullptr;
}

Point<int> TarvikStandaloneFilterWindow::getFramePosition() const
{
    // A new window is placed by its frame's corner: a window manager puts the frame where the
    // window asks to be, and the inside lands the frame's border further in. The inside's
    // position would move the window by that border at every start.
    auto* peer = getPeer();
    if (peer == nullptr)
        return getPosition();

    // The display's own answer comes first; otherwise the peer's known border is taken off the
    // inner position. Example: an inner corner at (108, 130) with a left border of 8 and a top
    // border of 30 gives (100, 100).
    if (const auto fromDisplay = getFramePositionFromDisplay (*peer))
        return *fromDisplay;

    auto position = getPosition();
    if (const auto frame = peer->getFrameSizeIfPresent())
        position -= { frame->getLeft(), frame->getTop() };
    return position;
}

void TarvikStandaloneFilterWindow::showOnDisplay()
{
    // A window manager answers within milliseconds; one that never shows the window must not hold
    // the start for long.
    constexpr int windowManagerTimeoutMs = 1000;

    // The callback receives the frame's bounds and returns where the frame should go. It uses the
    // display returned for the frame's rectangle, or the one under its centre when that display's
    // total area does not overlap the frame, and keeps the frame within that display's user area.
    showWindowAndPlaceFrame (*this, windowManagerTimeoutMs, [] (Rectangle<int> frame)
    {
        auto& displays = Desktop::getInstance().getDisplays();
        auto* display = displays.getDisplayForRect (frame);
        if (display == nullptr || display->totalArea.getIntersection (frame).isEmpty())
            display = displays.getDisplayForPoint (frame.getCentre());

        // When no display is found, the frame stays where it is.
        return display != nullptr ? getPlaceWithin (frame, display->userArea) : frame.getPosition();
    });
}

Point<int> TarvikStandaloneFilterWindow::getPlaceWithin (Rectangle<int> frameBounds, Rectangle<int> workArea)
{
    // Each axis is clamped so the frame fits inside the work area, and the top-left edge wins when
    // the frame is larger. Example: work area x 0..1920, frame at 1800 and 400 wide: min(1800,
    // 1520) is 1520. A frame 2000 wide gives min(1800, -80) = -80, then max(0, -80) = 0.
    return { jmax (workArea.getX(), jmin (frameBounds.getX(), workArea.getRight() - frameBounds.getWidth())),
             jmax (workArea.getY(), jmin (frameBounds.getY(), workArea.getBottom() - frameBounds.getHeight())) };
}

void TarvikStandaloneFilterWindow::saveSettingsWithoutDisplay()
{
    pluginHolder->savePluginState();
    // lastFramePosition rather than getFramePosition, because the broken display can no longer be
    // asked.
    savePlace (lastFramePosition);
    pluginHolder->saveAudioDeviceState();
}

void TarvikStandaloneFilterWindow::savePlace (Point<int> framePosition)
{
    if (auto* props = pluginHolder->settings.get())
    {
        props->setValue (windowXKey, framePosition.x);
        props->setValue (windowYKey, framePosition.y);
    }
}

void TarvikStandaloneFilterWindow::resetToDefaultState()
{
    // The device manager stays open as it is: only the processor and its editor are rebuilt.
    pluginHolder->player.setProcessor (nullptr);
    clearContentComponent();
    // The content component goes before the plug-in, because its destructor tells the processor
    // that its editor is being deleted.
    pluginHolder->deletePlugin();

    if (auto* props = pluginHolder->settings.get())
        props->removeValue (TarvikStandalonePluginHolder::filterStateKey);

    pluginHolder->createPlugin();
    setContentOwned (new MainContentComponent (*this), true);
    // Reattached last, once the new editor exists, so audio runs through the new processor.
    pluginHolder->player.setProcessor (pluginHolder->processor.get());
}

void TarvikStandaloneFilterWindow::closeButtonPressed()
{
    // Only the plug-in state is saved here; the window's place is stored by the destructor when
    // shutdown releases the main window.
    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}

void TarvikStandaloneFilterWindow::handleMenuResult (int result)
{
    // The numbers match the items added in buttonClicked; menuCallback never passes 0, the
    // dismissed menu.
    switch (result)
    {
        case 1:
            if (pluginHolder->onSettingsRequested)
                pluginHolder->onSettingsRequested();
            break;
        case 2: pluginHolder->askUserToSaveState ({}); break;
        case 3: pluginHolder->askUserToLoadState ({}); break;
        case 4: resetToDefaultState(); break;
        default: break;
    }
}

void TarvikStandaloneFilterWindow::menuCallback (int result, TarvikStandaloneFilterWindow* window)
{
    // forComponent passes a null window once the window has been deleted, so a menu that outlives
    // it does nothing.
    if (window != nullptr && result != 0)
        window->handleMenuResult (result);
}

void TarvikStandaloneFilterWindow::resized()
{
    // A frame that changes under an unchanged window (the system's title bar taking the place of
    // the framework's title bar and border) would hand its pixels to the content, and the editor
    // would keep them: the window would open 8 pixels wider at every start. The content keeps its
    // size and the window is fitted round it instead.
    const auto border = getContentComponentBorder();
    // The branch runs only after a first layout, when the border has changed but the bounds have
    // not. laidOutBorder is updated before setSize, so the resized call that setSize triggers does
    // not enter this branch again.
    if (auto* content = getContentComponent();
        content != nullptr && laidOut && border != laidOutBorder && getLocalBounds() == laidOutBounds)
    {
        laidOutBorder = border;
        setSize (content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());
    }

    DocumentWindow::resized();
    // Recorded after every layout so the next call can tell a border change from a size change.
    laidOutBorder = border;
    laidOutBounds = getLocalBounds();
    laidOut = true;

    // The button sits over the title bar, 8 pixels in and 6 down, and is 8 pixels shorter than the
    // bar.
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void TarvikStandaloneFilterWindow::moved()
{
    DocumentWindow::moved();

    // Kept while the display can be asked: once its connection breaks, no call can reach it.
    lastFramePosition = getFramePosition();
}

void TarvikStandaloneFilterWindow::buttonClicked (Button*)
{
    PopupMenu m;
    m.addItem (1, TRANS ("Audio Settings..."));
    m.addSeparator();
    m.addItem (2, TRANS ("Save current state..."));
    m.addItem (3, TRANS ("Load a saved state..."));
    m.addSeparator();
    m.addItem (4, TRANS ("Reset to default state"));

    m.showMenuAsync (PopupMenu::Options().withTargetComponent (&optionsButton),
                     ModalCallbackFunction::forComponent (menuCallback, this));
}

//==============================================================================
TarvikStandaloneFilterWindow::MainContentComponent::MainContentComponent (TarvikStandaloneFilterWindow& filterWindow)
    : owner (filterWindow), notification (this)
{
    // A processor without its own editor gets the framework's generic editor.
    if (auto* processor = owner.getAudioProcessor())
        editor.reset (processor->hasEditor() ? processor->createEditorIfNeeded() : new GenericAudioProcessorEditor (*processor));

    notificationShown = false;

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        // Called once by hand so the content takes the editor's size before it is shown.
        componentMovedOrResized (*editor, false, true);
        addAndMakeVisible (editor.get());
    }

    addChildComponent (notification);

    auto& holder = *owner.pluginHolder;
    // The content follows the mute flag only when a feedback loop is possible; otherwise the strip
    // is set up as unmuted and gets no height.
    if (holder.feedbackLoopPossible)
    {
        holder.shouldMuteInput.addListener (this);
        notificationShown = true;
        inputMutedChanged ((bool) holder.shouldMuteInput.getValue());
    }
    else
    {
        inputMutedChanged (false);
    }
}

TarvikStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    owner.pluginHolder->shouldMuteInput.removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor is told before the editor is destroyed, so it drops its pointer to the
        // active editor.
        if (auto* processor = owner.getAudioProcessor())
            processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

int TarvikStandaloneFilterWindow::MainContentComponent::getNotificationHeight() const
{
    if (editor == nullptr || ! notification.inputMuted)
        return 0;

    // The strip is 4% of the editor's height: a 500-pixel editor gets a 20-pixel strip.
    return (int) (0.04 * editor->getHeight());
}

void TarvikStandaloneFilterWindow::MainContentComponent::setResizeLimitsForEditor (int extraHeight)
{
    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        const auto menuBarHeight = owner.getLookAndFeel().getDefaultMenuBarHeight();

        // Minimums never go below 10. Widths add the window's left and right border; heights add
        // the strip, the look-and-feel's menu bar height and 4 pixels.
        owner.setResizeLimits (jmax (10, constrainer->getMinimumWidth() + border.getLeftAndRight()),
                               jmax (10, constrainer->getMinimumHeight() + extraHeight + menuBarHeight + 4),
                               constrainer->getMaximumWidth() + border.getLeftAndRight(),
                               constrainer->getMaximumHeight() + extraHeight + menuBarHeight + 4);
    }
}

// Each call sizes the content to the editor's current size plus the new strip height and lays it
// out again, so muting grows the window and unmuting shrinks it.
void TarvikStandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool muted)
{
    notificationShown = true;
    notification.setVisible (true);
    notification.inputMuted = muted;
    notification.notification.setText (muted ? TRANS ("Input muted to avoid feedback") : String(), dontSendNotification);
    notification.repaint();

    if (editor == nullptr)
        return;

    const auto extra = getNotificationHeight();
    // The editor's bounds in this component's space, which takes any transform on the editor into
    // account.
    const auto size = getLocalArea (editor.get(), editor->getLocalBounds());

    setResizeLimitsForEditor (extra);

    setSize (size.getWidth(), size.getHeight() + extra);
    resized();
    notification.resized();
}

void TarvikStandaloneFilterWindow::MainContentComponent::resized()
{
    if (editor == nullptr)
        return;

    const auto extra = getNotificationHeight();
    setResizeLimitsForEditor (extra);

    auto r = getLocalBounds();

    // When the strip is shown but not muted, it gets a 1-pixel box in the corner and the editor
    // fills the whole area.
    if (notificationShown)
    {
        if (notification.inputMuted)
            notification.setBounds (r.removeFromTop (jmin (r.getHeight(), extra)));
        else
            notification.setBounds (0, 0, 1, 1);
    }

    // r is in this component's space: the inverted editor transform turns its corner into the
    // editor's position, and the area mapped into the editor's space gives its size.
    const auto newPos = r.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());
    editor->setBoundsConstrained (editor->getLocalArea (this, r.toFloat()).withPosition (newPos).toNearestInt());
}

void TarvikStandaloneFilterWindow::MainContentComponent::valueChanged (Value& value)
{
    inputMutedChanged ((bool) value.getValue());
}

void TarvikStandaloneFilterWindow::MainContentComponent::buttonClicked (Button*)
{
    if (owner.pluginHolder->onSettingsRequested)
        owner.pluginHolder->onSettingsRequested();
}

void TarvikStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (Component&, bool, bool)
{
    if (editor == nullptr)
        return;

    const auto rect = getLocalArea (editor.get(), editor->getLocalBounds());
    // Follows the editor when it resizes itself; the window was given this content with resizing
    // to fit, so it follows too.
    setSize (rect.getWidth(), rect.getHeight() + getNotificationHeight());
}

//==============================================================================
TarvikStandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (Button::Listener* settingsButtonListener)
{
    setOpaque (false);
    notification.setColour (Label::textColourId, Colours::black);
    settingsButton.setButtonText (TRANS ("Settings"));
    settingsButton.addListener (settingsButtonListener);

    addAndMakeVisible (notification);
    addAndMakeVisible (settingsButton);
}

TarvikStandaloneFilterWindow::MainContentComponent::NotificationArea::~NotificationArea() = default;

void TarvikStandaloneFilterWindow::MainContentComponent::NotificationArea::paint (Graphics& g)
{
    if (inputMuted)
        g.fillAll (Colour (250, 250, 210));
}

void TarvikStandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    const auto r = getLocalBounds();
    // Margins are 10% of the strip's height on each side: a 20-pixel strip gives m = 2 and an
    // inner area 16 high.
    const auto m = (int) (0.1 * r.getHeight());
    auto inner = Rectangle<int> (r.getX() + m, r.getY() + m, jmax (0, r.getWidth() - 2 * m), jmax (0, r.getHeight() - 2 * m));

    if (inputMuted)
    {
        // The button is 3.3 times the inner height wide but never wider than the area: 16 high
        // gives 52 pixels.
        const auto buttonWidth = jmin (inner.getWidth(), (int) (3.3 * inner.getHeight()));
        settingsButton.setBounds (inner.removeFromRight (buttonWidth));
    }

    notification.setBounds (inner);
    // The font is 70% of the inner height: 16 pixels give 11.2.
    notification.setFont (Font (0.7f * (float) inner.getHeight()));
}
} // namespace juce
