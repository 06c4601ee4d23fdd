// Sources of the family processor base.
#include <BinaryData.h>

#include "GraphPanelHelpers.cpp"
#include "TorvaneProcessorBase.cpp"
#include "TorvaneProcessorBase_Audio.cpp"
#include "TorvaneProcessorBase_State.cpp"
