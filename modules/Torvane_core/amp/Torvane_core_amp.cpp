// Sources of the amp stage.
#include "SmoothedParameterBuffer.cpp"
