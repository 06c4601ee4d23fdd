#include "wrenfield_sortinglayers.h"

#include <algorithm>

#include "layers/SortingLayerManager.cpp"
