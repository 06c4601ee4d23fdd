#include "Torvane_core.h"

#include "processor/TorvaneProcessorBase.cpp"
