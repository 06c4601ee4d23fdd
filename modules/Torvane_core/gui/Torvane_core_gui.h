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

// The cabinet and impulse-response selector.
#include "cabinet/CabIrMenuTextButton.h"
#include "cabinet/CabIRDropDownMenu.h"
#include "cabinet/OstrelTextButton.h"
#include "cabinet/OstrelPrevNextButton.h"
#include "cabinet/OstrelToggleButton.h"
#include "cabinet/OstrelCustomIRToggleButton.h"
#include "cabinet/CustomIrDropdownItem.h"
#include "cabinet/RoundedCornersImageEffectFilter.h"
#include "cabinet/KeepOpenMenuRow.h"
#include "cabinet/MicSelectorLookAndFeel.h"
#include "cabinet/OstrelComboBox.h"
#include "cabinet/OstrelMicSelectorCombobox.h"
