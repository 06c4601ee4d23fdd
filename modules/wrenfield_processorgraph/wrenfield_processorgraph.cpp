#include "wrenfield_processorgraph.h"
