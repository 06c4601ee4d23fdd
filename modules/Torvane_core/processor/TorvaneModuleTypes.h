#pragma once

// The modules of the family's chain as the processor base knows them. A module whose real class
// is not in the build yet is a pass-through stand-in; switching to the real class is the one line
// of its alias here.
using TorvaneAmpModule = TorvaneStandIns::AmpProcessor;       // -> AmpProcessor
using TorvaneAmpConfig = TorvaneStandIns::TorvaneConfigBase;  // -> TorvaneConfigBase (lands with the amp)
using TorvaneCabModule = CabProcessor;
using TorvaneCabConfig = CabConfig;
using TorvaneVexaModule = VEXA1Processor;
