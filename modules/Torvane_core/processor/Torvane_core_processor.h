// Headers of the family processor base, in dependency order.
#pragma once

#include <map>
#include <mutex>
#include <set>

#include "TorvaneModuleTypes.h"
#include "GraphPanelHelpers.h"
#include "TorvaneProcessorBase.h"
