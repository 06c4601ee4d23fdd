#pragma once

// The per-instruction-set kernels behind the WaveNet and LSTM runtimes. They are compiled once, in
// Kernels.cpp (the ta_neural_kernels library), and reached only through their function tables.

#include "KernelArgs.h"
#include "../Simd.h"

namespace ta_neural::detail
{
// The function table of the given instruction set (the portable one where it is not built).
const KernelTable& kernelsFor (InstructionSet isa);
} // namespace ta_neural::detail
