#include "Torvane_core.h"

// The interface, the processor and the editor's resources: the module's second unit (see
// Torvane_core.cpp).
#include "gui/Torvane_core_gui.cpp"
#include "processor/Torvane_core_processor.cpp"
#include "editor/EditorResources.cpp"
