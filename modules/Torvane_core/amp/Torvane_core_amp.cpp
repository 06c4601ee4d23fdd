// Sources of the amp stage.
#include "SmoothedParameterBuffer.cpp"
#include "AmpModelState.cpp"
#include "TorvaneConfigBase.cpp"
#include "AmpProcessor.cpp"
#include "AmpProcessorEditor.cpp"
