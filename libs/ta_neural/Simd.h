#pragma once

// Instruction-set selection for the neural engine. Kernels are compiled once per
// instruction set inside the same binary (see detail/Kernels.h) and the fastest one the
// processor supports is picked when a model is built, so the plug-in itself can stay on
// the portable x86-64 baseline.

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
 #define TA_NEURAL_X86 1
 #include <immintrin.h>
#else
 #define TA_NEURAL_X86 0
#endif

namespace ta_neural
{

enum class InstructionSet : int
{
    generic = 0,   // portable C++ loops (non-x86 targets, and as a reference)
    sse2 = 1,      // x86-64 baseline, 4 lanes, no fused multiply-add
    avx2 = 2,      // 8 lanes with FMA
    avx512 = 3     // 16 lanes with FMA
};

inline const char* instructionSetName (InstructionSet isa) noexcept
{
    switch (isa)
    {
        case InstructionSet::generic: return "generic";
        case InstructionSet::sse2:    return "SSE2";
        case InstructionSet::avx2:    return "AVX2+FMA";
        case InstructionSet::avx512:  return "AVX-512";
    }
    return "?";
}

inline InstructionSet detectInstructionSet() noexcept
{
#if TA_NEURAL_X86 && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f"))
        return InstructionSet::avx512;
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return InstructionSet::avx2;
    return InstructionSet::sse2;
#elif TA_NEURAL_X86
    return InstructionSet::sse2;
#else
    return InstructionSet::generic;
#endif
}

namespace detail
{
    inline std::atomic<int> instructionSetLimit { static_cast<int> (InstructionSet::avx512) };
}

// Caps the instruction set used by models built afterwards (benchmarks and tests use it to
// compare levels; the product never calls it).
inline void setInstructionSetLimit (InstructionSet limit) noexcept
{
    detail::instructionSetLimit.store (static_cast<int> (limit));
}

inline InstructionSet getInstructionSetLimit() noexcept
{
    return static_cast<InstructionSet> (detail::instructionSetLimit.load());
}

// The instruction set a model built now will use.
inline InstructionSet activeInstructionSet() noexcept
{
    const auto detected = static_cast<int> (detectInstructionSet());
    const auto limit = detail::instructionSetLimit.load();
    return static_cast<InstructionSet> (detected < limit ? detected : limit);
}

// Flushes denormals for the duration of a process call: feedback through residual layers and
// LSTM cells can decay into the denormal range on silence, which costs ~100x per operation.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if TA_NEURAL_X86
        previous = _mm_getcsr();
        _mm_setcsr (previous | 0x8040u); // FTZ | DAZ
#endif
    }

    ~ScopedFlushDenormals()
    {
#if TA_NEURAL_X86
        _mm_setcsr (previous);
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if TA_NEURAL_X86
    unsigned int previous = 0;
#endif
};

} // namespace ta_neural
