#pragma once

#include "SideChainEQ.h"
#include "ImpulseResponseNormaliser.h"
