#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <csignal>
 #include <cstring>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace juce
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
constexpr int quitSignalNumbers[] { SIGINT, SIGTERM, SIGHUP };

// Read by the handler, which may run on any thread: -1 while no instance watches.
std::atomic<int> quitSignalPipe { -1 };
struct sigaction replacedActions[std::size (quitSignalNumbers)];

static_assert (std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");

// Async-signal-safe: one write() to a non-blocking pipe, errno left as it was.
void noteQuitSignal (int signalNumber)
{
    const auto savedErrno = errno;
    if (const auto fd = quitSignalPipe.load(); fd >= 0)
    {
        const auto byte = (char) signalNumber;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

TarvikStandaloneQuitSignals::TarvikStandaloneQuitSignals (std::function<void (int)> onQuitSignal)
    : onQuit (std::move (onQuitSignal))
{
    jassert (quitSignalPipe.load() < 0); // one instance at a time

    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        Logger::writeToLog ("Error: no pipe for the quit signals (" + String (std::strerror (errno))
                            + "); Ctrl-C and SIGTERM end the application without saving");
        return;
    }

    readEnd = ends[0];
    writeEnd = ends[1];
    quitSignalPipe = writeEnd;
    LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { readPipe(); });

    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset (&action.sa_mask);
    // Interrupted system calls carry on: the request is handled by the message loop anyway.
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (quitSignalNumbers); ++i)
        sigaction (quitSignalNumbers[i], &action, &replacedActions[i]);
}

TarvikStandaloneQuitSignals::~TarvikStandaloneQuitSignals()
{
    if (readEnd < 0)
        return;

    for (size_t i = 0; i < std::size (quitSignalNumbers); ++i)
        sigaction (quitSignalNumbers[i], &replacedActions[i], nullptr);

    quitSignalPipe = -1;
    LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void TarvikStandaloneQuitSignals::readPipe()
{
    // Signals that came together make one request.
    int last = 0;
    char bytes[16];
    for (;;)
    {
        const auto n = ::read (readEnd, bytes, sizeof (bytes));
        if (n <= 0)
            break;
        last = bytes[n - 1];
    }

    if (last != 0 && onQuit != nullptr)
        onQuit (last);
}
#else
// Elsewhere the system's own quit request (systemRequestedQuit) is the orderly ending.
TarvikStandaloneQuitSignals::TarvikStandaloneQuitSignals (std::function<void (int)> onQuitSignal) : onQuit (std::move (onQuitSignal)) {}
TarvikStandaloneQuitSignals::~TarvikStandaloneQuitSignals() = default;
void TarvikStandaloneQuitSignals::readPipe() {}
#endif
} // namespace juce
