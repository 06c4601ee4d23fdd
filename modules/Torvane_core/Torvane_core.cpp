#include "Torvane_core.h"

#include "dsp/Torvane_core_dsp.cpp"
#include "amp/Torvane_core_amp.cpp"
#include "cab/Torvane_core_cab.cpp"

#include "gui/Torvane_core_gui.cpp"
#include "processor/Torvane_core_processor.cpp"
#include "editor/EditorResources.cpp"
