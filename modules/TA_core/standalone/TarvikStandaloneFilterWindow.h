#pragma once

namespace juce
{
// The standalone application's main window: it owns the plug-in holder and shows the processor's
// editor, with a thin strip above it while the input is muted to avoid feedback. The window uses
// the system's title bar, which leaves the options button without height, and remembers where it
// was ("windowX", "windowY").
class TarvikStandaloneFilterWindow : public DocumentWindow,
                                     public Button::Listener
{
public:
    using PluginInOuts = TarvikStandalonePluginHolder::PluginInOuts;

    inline static const String windowXKey { "windowX" };
    inline static const String windowYKey { "windowY" };

    TarvikStandaloneFilterWindow (const String& title, Colour backgroundColour, PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings, const String& preferredDefaultDeviceName = String(),
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& constrainToConfiguration = {},
                                  bool autoOpenMidiDevices = false);
    ~TarvikStandaloneFilterWindow() override;

    AudioProcessor* getAudioProcessor() const noexcept { return pluginHolder->processor.get(); }
    AudioDeviceManager& getDeviceManager() const noexcept { return pluginHolder->deviceManager; }
    virtual TarvikStandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    // Where the window's frame is (the window's own position where it has none): what "windowX"
    // and "windowY" keep, so that the next start opens in the same place.
    Point<int> getFramePosition() const;

    // Makes the window visible where it was placed, and keeps its frame on the screen: once the
    // display shows it, a frame that does not fit the work area of the display that holds most of
    // it (or, on none, the nearest) is moved onto that area.
    void showOnDisplay();

    // Where a frame with these bounds goes on a work area: moved as little as it must be to lie
    // within it; one larger than the area in a direction keeps its top or left edge (and so its
    // title bar) on it.
    static Point<int> getPlaceWithin (Rectangle<int> frameBounds, Rectangle<int> workArea);

    // Saves what the close button and the destructor save (the processor state, the window's place,
    // the devices and the feedback protection) without asking the display anything: for when the
    // connection to it has broken. The place is the frame's last place the window knew.
    void saveSettingsWithoutDisplay();

    // Rebuilds processor and editor with the default state; the devices are not touched.
    void resetToDefaultState();

    void closeButtonPressed() override;
    void handleMenuResult (int result);
    static void menuCallback (int result, TarvikStandaloneFilterWindow* window);

    void resized() override;
    void moved() override;
    void buttonClicked (Button*) override;

    // The content: the strip and the editor below it.
    class MainContentComponent : public Component,
                                 public Value::Listener,
                                 public Button::Listener,
                                 public ComponentListener
    {
    public:
        explicit MainContentComponent (TarvikStandaloneFilterWindow& filterWindow);
        ~MainContentComponent() override;

        // Shows the strip with its text and height while muted, or without either.
        void inputMutedChanged (bool muted);

        void resized() override;
        void valueChanged (Value&) override;
        void buttonClicked (Button*) override;
        void componentMovedOrResized (Component&, bool wasMoved, bool wasResized) override;

        // The strip's height for the editor's current height (0 while the input is live).
        int getNotificationHeight() const;

        // The strip that says the input is muted, with a button that opens the settings.
        class NotificationArea : public Component
        {
        public:
            explicit NotificationArea (Button::Listener* settingsButtonListener);
            ~NotificationArea() override;

            void paint (Graphics&) override;
            void resized() override;

            bool inputMuted = true;
            Label notification { "notification", "Input muted to avoid feedback loop" };
            TextButton settingsButton { "Settings" };
        };

        TarvikStandaloneFilterWindow& owner;
        NotificationArea notification;
        std::unique_ptr<AudioProcessorEditor> editor;
        bool notificationShown = false;

    private:
        void setResizeLimitsForEditor (int extraHeight);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
    };

    MainContentComponent* getMainContent() const { return dynamic_cast<MainContentComponent*> (getContentComponent()); }

    std::unique_ptr<TarvikStandalonePluginHolder> pluginHolder;
    TextButton optionsButton { "Options" };

private:
    void savePlace (Point<int> framePosition);

    // Where the frame was after the window's last move, asked of the display then.
    Point<int> lastFramePosition;

    // The frame round the content at the last layout, and the window's bounds then.
    BorderSize<int> laidOutBorder;
    Rectangle<int> laidOutBounds;
    bool laidOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvikStandaloneFilterWindow)
};
} // namespace juce
