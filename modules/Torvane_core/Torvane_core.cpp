#include "Torvane_core.h"

// The module compiles as two units (this one and Torvane_core_interface.cpp), so a change to one
// side rebuilds only its half.
#include "dsp/Torvane_core_dsp.cpp"
#include "amp/Torvane_core_amp.cpp"
#include "cab/Torvane_core_cab.cpp"
