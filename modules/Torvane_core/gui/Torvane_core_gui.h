// The family's interface components and their factories, in dependency order.
#pragma once

#include "TwoPositionSwitchKnob.h"
#include "TwoPositionSwitchKnobFactory.h"
#include "LampComponent.h"
#include "LampFactory.h"
#include "PedalPowerToggleLookAndFeel.h"
#include "ChannelPowerToggleLookAndFeel.h"
#include "PedalPowerToggleComponent.h"
#include "ChannelPowerToggleComponent.h"
#include "KT9ToggleFactory.h"
