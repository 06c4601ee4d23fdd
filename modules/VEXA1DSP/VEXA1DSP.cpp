#include "VEXA1DSP.h"
