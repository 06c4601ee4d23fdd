#pragma once

// The modules of the family's chain as the processor base knows them. A module whose real class
// is not in the build yet is a pass-through stand-in; switching to the real class is the one line
// of its alias here.
using TorvaneAmpModule = TorvaneStandIns::AmpProcessor;       // -> AmpProcessor
using TorvaneAmpConfig = TorvaneStandIns::TorvaneConfigBase;  // -> TorvaneConfigBase (lands with the amp)
using TorvaneCabModule = TorvaneStandIns::CabProcessor;       // -> CabProcessor
using TorvaneCabConfig = TorvaneStandIns::CabConfig;          // -> CabConfig (lands with the cabinet)
using TorvaneVexaModule = TorvaneStandIns::VEXA1Processor;    // -> VEXA1Processor
