// The application object: its names, one instance, the window it opens, the ending signals that
// become a quit request, and a quit request that first closes an open dialog. Runs last in its
// program: a quit request stops the message loop for good.
#include "StandaloneTestSupport.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>

namespace
{
using namespace ta::test;
using App = juce::TarvikStandaloneFilterApp;

TEST (StandaloneApplicationObject, NamesItselfAndAllowsOneInstance)
{
    App app;
    EXPECT_EQ (app.getApplicationName(), "Torvane - KRV 450");
    EXPECT_EQ (app.getApplicationVersion(), "1.0.246");
    EXPECT_FALSE (app.moreThanOneInstanceAllowed());
    EXPECT_EQ (juce::PluginHostType::getPluginLoadedAs(), juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (app.appProperties.getUserSettings()->getFile(), App::getPropertiesOptions().getDefaultFile());
}

TEST (StandaloneApplicationObject, TheWindowOpensAtTheSizeItWasClosedAtStartAfterStart)
{
    ignoreXErrorsAsTheApplicationDoes();
    using Holder = juce::TarvikStandalonePluginHolder;
    const auto file = App::getPropertiesOptions().getDefaultFile();

    for (const auto muted : { true, false })
    {
        SCOPED_TRACE (muted ? "strip shown" : "strip hidden");
        file.deleteFile();
        {
            juce::PropertiesFile first (file, App::getPropertiesOptions());
            first.setValue (Holder::shouldMuteInputKey, muted);
        }

        std::optional<juce::Rectangle<int>> closedAt;
        for (int start = 1; start <= 5; ++start)
        {
            SCOPED_TRACE ("start " + juce::String (start));
            App app;
            app.initialise ({});
            dispatchPendingMessages();
            auto& window = *app.mainWindow;
            auto& content = *window.getMainContent();
            ASSERT_NE (content.editor, nullptr);

            // The first start opens the editor at its default width, each later one at the size
            // the window had when it was closed.
            if (closedAt)
                EXPECT_EQ (window.getLocalBounds(), *closedAt);
            else
                EXPECT_EQ (content.editor->getWidth(), 1000);

            // Made larger once, as the user would drag its corner.
            if (start == 2)
            {
                const auto opened = window.getWidth();
                window.setSize (1200, 900);
                dispatchPendingMessages();
                EXPECT_GT (window.getWidth(), opened);
            }

            // The system's title bar is outside the window: the window is the editor, plus the
            // strip while the input is muted.
            const auto editor = content.editor->getBounds();
            const auto strip = muted ? (int) (0.04 * editor.getHeight()) : 0;
            EXPECT_EQ (window.getWidth(), editor.getWidth());
            EXPECT_EQ (window.getHeight(), editor.getHeight() + strip);
            closedAt = window.getLocalBounds();

            // The close button's path without its quit, which would stop this program's message loop.
            window.getPluginHolder()->savePluginState();
            app.shutdown();

            // What the app wrote passes the check it makes at the next start.
            EXPECT_EQ (ta::CheckedXml::findPropertiesFileProblem (file), juce::String());

            juce::PropertiesFile saved (file, App::getPropertiesOptions());
            juce::MemoryBlock state;
            ASSERT_TRUE (state.fromBase64Encoding (saved.getValue (Holder::filterStateKey)));
            auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getIntAttribute ("uiWidth"), editor.getWidth());
        }
    }

    // The next test starts as a first run.
    file.deleteFile();
}

TEST (StandaloneApplicationObject, ADamagedPropertiesFileIsKeptAsideAndTheAppStartsFromDefaults)
{
    ignoreXErrorsAsTheApplicationDoes();
    const auto file = App::getPropertiesOptions().getDefaultFile();
    const auto aside = file.getSiblingFile (file.getFileName() + ta::CheckedXml::damagedFileSuffix);

    // A tag the framework's parser ends at its quote, and thousands of levels after it: the
    // framework's reader would overflow the stack at every start.
    const auto damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE\" name=\"x\"/>"
                       + juce::String::repeatedString ("<a>", 50000) + "</PROPERTIES>\n";
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (damaged.toRawUTF8(), damaged.getNumBytesAsUTF8()));

    {
        App app;
        app.initialise ({});
        dispatchPendingMessages();
        ASSERT_NE (app.mainWindow, nullptr);
        auto& content = *app.mainWindow->getMainContent();
        ASSERT_NE (content.editor, nullptr);
        EXPECT_EQ (content.editor->getWidth(), 1000);
        app.mainWindow->getPluginHolder()->savePluginState();
        app.shutdown();
    }

    EXPECT_TRUE (aside.loadFileAsString() == damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE (file.existsAsFile()) << "the app saved its settings afresh";
    EXPECT_EQ (ta::CheckedXml::findPropertiesFileProblem (file), juce::String());

    file.deleteFile();
    aside.deleteFile();
}

TEST (StandaloneApplicationObject, CtrlCSigtermAndSighupBecomeTheSystemsQuitRequestOnTheMessageThread)
{
    // Counts the requests instead of quitting (a quit would stop this program's message loop).
    struct CountingApp : App
    {
        void systemRequestedQuit() override { ++requests; }
        int requests = 0;
    };

    const auto currentHandler = [] (int signalNumber)
    {
        struct sigaction action {};
        sigaction (signalNumber, nullptr, &action);
        return action.sa_handler;
    };

    const std::array<int, 3> quitSignals { SIGINT, SIGTERM, SIGHUP };
    std::array<void (*) (int), 3> handlersBefore {};
    for (size_t i = 0; i < quitSignals.size(); ++i)
        handlersBefore[i] = currentHandler (quitSignals[i]);

    ignoreXErrorsAsTheApplicationDoes();
    CountingApp app;
    app.initialise ({});
    dispatchPendingMessages();

    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGTERM })
    {
        SCOPED_TRACE (strsignal (signalNumber));
        const auto before = app.requests;
        ASSERT_EQ (std::raise (signalNumber), 0);
        // The handler only takes note; the request comes from the message loop.
        EXPECT_EQ (app.requests, before);
        dispatchPendingMessages();
        EXPECT_EQ (app.requests, before + 1);
    }

    // Signals that come together make one request.
    std::raise (SIGTERM);
    std::raise (SIGHUP);
    const auto before = app.requests;
    dispatchPendingMessages();
    EXPECT_EQ (app.requests, before + 1);

    // Afterwards each signal does what it did before.
    app.shutdown();
    for (size_t i = 0; i < quitSignals.size(); ++i)
        EXPECT_EQ (currentHandler (quitSignals[i]), handlersBefore[i]) << strsignal (quitSignals[i]);
}

// A connection to the display of this test's own, in the X library the framework loads: what it
// does to the application's window, the application learns of only when its message loop reads
// its events, as with a window manager's or the user's moves.
class OtherDisplayConnection
{
public:
    OtherDisplayConnection()
    {
        if (library != nullptr)
            if (auto open = reinterpret_cast<void* (*) (const char*)> (::dlsym (library, "XOpenDisplay")))
                display = open (nullptr);
    }

    ~OtherDisplayConnection()
    {
        if (display != nullptr)
            if (auto close = reinterpret_cast<int (*) (void*)> (::dlsym (library, "XCloseDisplay")))
                close (display);
    }

    bool moveWindow (void* nativeHandle, juce::Point<int> position)
    {
        auto move = reinterpret_cast<int (*) (void*, unsigned long, int, int)> (::dlsym (library, "XMoveWindow"));
        auto sync = reinterpret_cast<int (*) (void*, int)> (::dlsym (library, "XSync"));
        if (display == nullptr || move == nullptr || sync == nullptr)
            return false;
        move (display, (unsigned long) reinterpret_cast<juce::pointer_sized_uint> (nativeHandle), position.x, position.y);
        sync (display, 0);
        return true;
    }

private:
    void* library = ::dlopen ("libX11.so.6", RTLD_LAZY);
    void* display = nullptr;
};

TEST (StandaloneApplicationObject, WithItsDisplayGoneItSavesWhatItsCloseButtonSavesWithTheLastPlaceItKnew)
{
    ignoreXErrorsAsTheApplicationDoes();
    using Holder = juce::TarvikStandalonePluginHolder;
    const auto file = App::getPropertiesOptions().getDefaultFile();
    file.deleteFile();

    App app;
    app.initialise ({});
    dispatchPendingMessages();
    auto& window = *app.mainWindow;
    setGateThreshold (*window.getAudioProcessor(), 0.25f);

    // Moved once in a way the application learns of at once, then once more on the display alone:
    // the second move has not reached the application when its connection to the display breaks.
    // (This display has no window manager: the window's place is its frame's.)
    const juce::Point<int> known { 310, 220 }, unread { 530, 410 };
    window.setTopLeftPosition (known);
    dispatchPendingMessages();
    OtherDisplayConnection other;
    ASSERT_TRUE (other.moveWindow (window.getPeer()->getNativeHandle(), unread));
    ASSERT_EQ (window.getFramePosition(), unread);

    // A take in progress when the display goes.
    TemporaryFolder takes { "torvane-take" };
    const auto take = takes.folder.getChildFile ("take.wav");
    auto& recorder = dynamic_cast<TarvikProcessorBase&> (*window.getAudioProcessor()).getRecorder();
    recorder.setSampleRate (48000.0);
    recorder.setNumChannels (1);
    ASSERT_TRUE (recorder.startRecording (take));
    constexpr int takeSamples = 4800;
    std::vector<float> tone ((size_t) takeSamples, 0.25f);
    const float* toneChannels[] = { tone.data() };
    recorder.addSamples (toneChannels, takeSamples);

    app.saveWithoutDisplay();

    // The take is a complete file that holds what was recorded, as after the close button.
    EXPECT_FALSE (recorder.isRecording());
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (take.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, takeSamples);
    }

    // On disk, without shutdown: what the close button, the window and the holder save.
    juce::PropertiesFile saved (file, App::getPropertiesOptions());
    juce::MemoryBlock state;
    window.getAudioProcessor()->getStateInformation (state);
    EXPECT_EQ (saved.getValue (Holder::filterStateKey), state.toBase64Encoding());
    EXPECT_EQ (saved.getIntValue (juce::TarvikStandaloneFilterWindow::windowXKey, -1), known.x);
    EXPECT_EQ (saved.getIntValue (juce::TarvikStandaloneFilterWindow::windowYKey, -1), known.y);
    EXPECT_TRUE (saved.containsKey (Holder::shouldMuteInputKey));
    EXPECT_TRUE (saved.getBoolValue (Holder::shouldMuteInputKey, false));

    app.shutdown();
    // The next test starts as a first run.
    file.deleteFile();
}

TEST (StandaloneApplicationObject, AQuitRequestClosesAnOpenDialogAsksAgainAfter100MsAndKeepsEverything)
{
    ignoreXErrorsAsTheApplicationDoes();
    App app;
    app.initialise ({});
    ASSERT_NE (app.mainWindow, nullptr);
    EXPECT_TRUE (offersFakeDevicesOnly (app.mainWindow->getDeviceManager()));
    EXPECT_TRUE (app.mainWindow->isVisible());
    EXPECT_TRUE (app.mainWindow->isUsingNativeTitleBar());
    EXPECT_EQ (app.mainWindow->getName(), "Torvane - KRV 450");
    // The system title bar leaves the options button no height.
    EXPECT_EQ (app.mainWindow->optionsButton.getHeight(), 0);
    dispatchPendingMessages();

    setGateThreshold (*app.mainWindow->getAudioProcessor(), 0.25f);
    juce::Component dialog;
    dialog.enterModalState (false);
    ASSERT_TRUE (dialog.isCurrentlyModal());

    std::vector<std::pair<int, std::function<void()>>> delayed;
    app.callAfterDelay = [&delayed] (int ms, std::function<void()> work) { delayed.emplace_back (ms, std::move (work)); };

    auto& messages = *juce::MessageManager::getInstance();
    app.systemRequestedQuit();
    EXPECT_FALSE (dialog.isCurrentlyModal());
    EXPECT_FALSE (messages.hasStopMessageBeenSent());
    auto* settings = app.appProperties.getUserSettings();
    EXPECT_TRUE (settings->containsKey (juce::TarvikStandalonePluginHolder::filterStateKey));

    // The request comes again 100 ms later; with no dialog left the application quits.
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].first, 100);
    delayed[0].second();
    EXPECT_EQ (delayed.size(), 1u);
    EXPECT_TRUE (messages.hasStopMessageBeenSent());

    app.shutdown();
    EXPECT_EQ (app.mainWindow, nullptr);
    const auto file = App::getPropertiesOptions().getDefaultFile();
    ASSERT_TRUE (file.existsAsFile());
    juce::PropertiesFile saved (file, App::getPropertiesOptions());
    // No device was ever chosen on this display, so there is no device setup to keep.
    for (auto* key : { "filterState", "shouldMuteInput", "windowX", "windowY" })
        EXPECT_TRUE (saved.containsKey (key)) << key;
    EXPECT_TRUE (saved.getBoolValue ("shouldMuteInput", false));
}
} // namespace
