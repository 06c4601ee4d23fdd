#pragma once

namespace juce
{
// The application object of the standalone build: one instance, its properties file beside the
// plug-in's settings file, the main window, and the state saved on quit. Every orderly ending goes
// through the same save: the window's close button, the system's quit request, and Ctrl-C,
// SIGTERM and SIGHUP, which become the system's quit request on the message thread. A display that
// goes away while it runs gets the same save, with the window's last known place, before the process
// ends with status 1; without a display it says so and ends with status 1, touching no settings.
class TarvikStandaloneFilterApp : public JUCEApplication
{
public:
    TarvikStandaloneFilterApp();
    ~TarvikStandaloneFilterApp() override;

    // The properties file: "Torvane - KRV 450.settings" in the maker's folder of the product,
    // the folder of the plug-in's "Settings.xml".
    static PropertiesFile::Options getPropertiesOptions();

    const String getApplicationName() override { return "Torvane - KRV 450"; }
    const String getApplicationVersion() override { return "1.0.246"; }
    bool moreThanOneInstanceAllowed() override { return false; }
    void anotherInstanceStarted (const String&) override {}

    virtual TarvikStandaloneFilterWindow* createWindow();

    void initialise (const String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    // What the close button and shutdown save, for a display whose connection has broken (the
    // window's place is the last one it knew); says on stderr that the display was lost.
    void saveWithoutDisplay();

    // Runs the work after that many milliseconds (the framework's timer); tests run it themselves.
    std::function<void (int milliseconds, std::function<void()> work)> callAfterDelay = [] (int ms, std::function<void()> work)
    { Timer::callAfterDelay (ms, std::move (work)); };

    ApplicationProperties appProperties;
    std::unique_ptr<TarvikStandaloneFilterWindow> mainWindow;
    // From the start of initialise to the end of shutdown.
    std::unique_ptr<TarvikStandaloneQuitSignals> quitSignals;
    // From before the window is made until after the settings are saved in shutdown.
    std::unique_ptr<TarvikStandaloneDisplayConnection> displayConnection;
};
} // namespace juce
