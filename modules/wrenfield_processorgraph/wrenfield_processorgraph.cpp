#include "wrenfield_processorgraph.h"

#include "graph/ModuleFactory.cpp"
#include "graph/ModuleWindow.cpp"
#include "graph/ProcessorGraph.cpp"
#include "graph/GraphEditorPanel.cpp"
#include "graph/GraphDocumentComponent.cpp"
