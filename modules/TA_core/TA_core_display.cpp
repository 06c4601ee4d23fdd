// The module's unit that asks the display itself about windows and watches the connection to it:
// it sees the framework's window system, whose headers (X11's on Linux) the other units keep out,
// since their macros clash with ordinary names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/TarvikWindowFrame.h"
#include "standalone/TarvikWindowFrame.cpp"
#include "standalone/TarvikStandaloneDisplayConnection.h"
#include "standalone/TarvikStandaloneDisplayConnection.cpp"
