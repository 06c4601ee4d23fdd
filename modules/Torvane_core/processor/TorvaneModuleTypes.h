#pragma once

// The modules of the family's chain as the processor base knows them.
using TorvaneAmpModule = AmpProcessor;
using TorvaneAmpConfig = TorvaneConfigBase;
using TorvaneCabModule = CabProcessor;
using TorvaneCabConfig = CabConfig;
using TorvaneVexaModule = VEXA1Processor;
