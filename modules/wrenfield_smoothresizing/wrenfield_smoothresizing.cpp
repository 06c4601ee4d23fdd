#include "wrenfield_smoothresizing.h"

#include "resizing/ComponentResizer.cpp"
