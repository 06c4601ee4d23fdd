#include "TA_dsp_modules.h"
