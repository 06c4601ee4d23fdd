// Compiles detail/KernelBody.inl once per instruction set, each copy in its own namespace with
// its own vector type and target options, and hands out the matching function table. The kernels
// are the heaviest code of the build, so they live in this one source file (see Kernels.h).

#include "Kernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// TA_NEURAL_PLAIN_LOOPS (set by the sanitizer builds): the same loops and memory accesses without
// forced inlining and unrolling, which would otherwise make instrumenting this file take minutes.
#if defined(TA_NEURAL_PLAIN_LOOPS)
 #define TA_NEURAL_INLINE inline
 #define TA_NEURAL_UNROLL
 #define TA_NEURAL_UNROLL_ALL_INPUTS
 #define TA_NEURAL_UNROLL_TWO_INPUTS
 #define TA_NEURAL_NO_UNROLL
 #define TA_NEURAL_LAMBDA_INLINE
#elif defined(_MSC_VER) && ! defined(__clang__)
 #define TA_NEURAL_INLINE __forceinline
 #define TA_NEURAL_UNROLL
 #define TA_NEURAL_UNROLL_ALL_INPUTS
 #define TA_NEURAL_UNROLL_TWO_INPUTS
 #define TA_NEURAL_NO_UNROLL
 #define TA_NEURAL_LAMBDA_INLINE
#elif defined(__clang__)
 // Forced inlining turns each one-line V operation into a single instruction inside the kernel
 // loops instead of a call.
 #define TA_NEURAL_INLINE inline __attribute__((always_inline))
 // With no count clang unrolls fully where the trip count is known.
 #define TA_NEURAL_UNROLL _Pragma ("unroll")
 // Input-channel loops of the AVX2, AVX-512 and generic bodies unroll up to 16 times.
 #define TA_NEURAL_UNROLL_ALL_INPUTS _Pragma ("unroll 16")
 // The SSE2 body unrolls its input loop only twice (see the comment above its namespace).
 #define TA_NEURAL_UNROLL_TWO_INPUTS _Pragma ("unroll 2")
 // Marks loops that should stay rolled.
 #define TA_NEURAL_NO_UNROLL _Pragma ("nounroll")
 // Lets lambdas passed to the V helpers, such as the ones map takes, be inlined as well.
 #define TA_NEURAL_LAMBDA_INLINE __attribute__((always_inline))
#else
 #define TA_NEURAL_INLINE inline __attribute__((always_inline))
 #define TA_NEURAL_UNROLL _Pragma ("GCC unroll 32")
 #define TA_NEURAL_UNROLL_ALL_INPUTS _Pragma ("GCC unroll 16")
 #define TA_NEURAL_UNROLL_TWO_INPUTS _Pragma ("GCC unroll 2")
 // A count of 1 turns unrolling off for the marked loop.
 #define TA_NEURAL_NO_UNROLL _Pragma ("GCC unroll 1")
 #define TA_NEURAL_LAMBDA_INLINE __attribute__((always_inline))
#endif

// The kernels are the engine's whole cost; keep them optimised in unoptimised (debug) builds too.
#if defined(__GNUC__) && ! defined(__clang__) && ! defined(__OPTIMIZE__)
 #pragma GCC push_options
 #pragma GCC optimize ("O2")
 #define TA_NEURAL_POP_OPTIMIZE 1
#endif

namespace ta_neural::detail
{

//==============================================================================
// Portable reference: plain loops over four lanes (the compiler vectorises what it can).
#define TA_NEURAL_UNROLL_INPUTS TA_NEURAL_UNROLL_ALL_INPUTS
namespace generic
{
    // Lane traits and operations the included body is compiled against; every namespace below
    // defines a V with the same members, so one body serves all four instruction sets.
    struct V
    {
        static constexpr int W = 4;
        static constexpr int maxOutputBlock = 4;
        static constexpr int accumulators = 8;
        static constexpr int weightRepeat = 1;
        static constexpr int lstmPartialSums = 2;
        // Plain arrays of four lanes; the compiler decides how to vectorise the loops over them.
        struct T { float v[W]; };
        struct I { int32_t v[W]; };

        // Builds a vector lane by lane from f (lane index).
        template <typename F>
        static TA_NEURAL_INLINE T map (F f) { T r; for (int i = 0; i < W; ++i) r.v[i] = f (i); return r; }

        // memcpy gives an unaligned load without breaking strict aliasing.
        static TA_NEURAL_INLINE T ld (const float* p) { T r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
        static TA_NEURAL_INLINE void st (float* p, T a) { std::memcpy (p, a.v, sizeof (a.v)); }
        static TA_NEURAL_INLINE T set (float x) { return map ([x] (int) { return x; }); }
        static TA_NEURAL_INLINE T zero() { return set (0.0f); }
        static TA_NEURAL_INLINE T add (T a, T b) { return map ([&] (int i) { return a.v[i] + b.v[i]; }); }
        static TA_NEURAL_INLINE T sub (T a, T b) { return map ([&] (int i) { return a.v[i] - b.v[i]; }); }
        static TA_NEURAL_INLINE T mul (T a, T b) { return map ([&] (int i) { return a.v[i] * b.v[i]; }); }
        static TA_NEURAL_INLINE T div (T a, T b) { return map ([&] (int i) { return a.v[i] / b.v[i]; }); }
        // On equal inputs min and max return a.
        static TA_NEURAL_INLINE T min (T a, T b) { return map ([&] (int i) { return b.v[i] < a.v[i] ? b.v[i] : a.v[i]; }); }
        static TA_NEURAL_INLINE T max (T a, T b) { return map ([&] (int i) { return b.v[i] > a.v[i] ? b.v[i] : a.v[i]; }); }
        // Multiply then add with two roundings, as in the SSE2 version, so results can differ in
        // the last bit from the fused AVX2 and AVX-512 paths.
        static TA_NEURAL_INLINE T fma (T a, T b, T c) { return map ([&] (int i) { return a.v[i] * b.v[i] + c.v[i]; }); }
        static TA_NEURAL_INLINE T fnma (T a, T b, T c) { return map ([&] (int i) { return c.v[i] - a.v[i] * b.v[i]; }); }
        static TA_NEURAL_INLINE T abs (T a) { return map ([&] (int i) { return std::fabs (a.v[i]); }); }
        // Keeps only the sign: -0.0 for lanes with the sign bit set, 0.0 otherwise.
        static TA_NEURAL_INLINE T signBit (T a) { return map ([&] (int i) { return std::signbit (a.v[i]) ? -0.0f : 0.0f; }); }
        // Negates a where s carries the sign bit; this matches a bitwise xor only when s holds
        // nothing but sign bits, as signBit produces.
        static TA_NEURAL_INLINE T xorBits (T a, T s) { return map ([&] (int i) { return std::signbit (s.v[i]) ? -a.v[i] : a.v[i]; }); }
        // lrint rounds in the current rounding mode, nearest-even by default, like the vector
        // conversions.
        static TA_NEURAL_INLINE I roundToInt (T a) { I r; for (int i = 0; i < W; ++i) r.v[i] = (int32_t) std::lrint (a.v[i]); return r; }
        static TA_NEURAL_INLINE T toFloat (I a) { return map ([&] (int i) { return (float) a.v[i]; }); }
        // Writes n + 127 into the exponent field: n = 3 gives 130 << 23, the bits of 8.0. Only n
        // in the normal range -126 to 127 yields 2^n.
        static TA_NEURAL_INLINE T pow2 (I n)
        {
            return map ([&] (int i)
            {
                const uint32_t bits = static_cast<uint32_t> (n.v[i] + 127) << 23;
                float f;
                std::memcpy (&f, &bits, sizeof (f));
                return f;
            });
        }
        // Adds the lanes in order, so the rounding can differ from the paired sums of the vector
        // versions.
        static TA_NEURAL_INLINE float hsum (T a) { float s = 0; for (int i = 0; i < W; ++i) s += a.v[i]; return s; }
        // t = n + 1.5 x 2^23 leaves n in the low mantissa bits. Shifting the bits left by 23 moves
        // those bits into the exponent and drops the rest; adding the bits of 1.0f supplies the
        // bias. For n = 2 the shift gives 0x01000000 and the sum 0x40800000, which is 4.0;
        // negative n works through the wrap of the 32-bit addition.
        static TA_NEURAL_INLINE T pow2FromRounded (T t)
        {
            return map ([&] (int i)
            {
                uint32_t bits;
                std::memcpy (&bits, &t.v[i], sizeof (bits));
                bits = (bits << 23) + 0x3f800000u;
                float f;
                std::memcpy (&f, &bits, sizeof (f));
                return f;
            });
        }
    };

    #include "KernelBody.inl"
} // namespace generic
#undef TA_NEURAL_UNROLL_INPUTS

#if TA_NEURAL_X86
//==============================================================================
// With 16 registers and no FMA, unrolling the input channels lets the compiler keep inputs in
// registers and spill the accumulators, which serialises each output's sum.
#define TA_NEURAL_UNROLL_INPUTS TA_NEURAL_UNROLL_TWO_INPUTS
namespace sse2
{
    // Four-lane version on the x86-64 baseline, usable on every x86-64 processor.
    struct V
    {
        static constexpr int W = 4;
        // Output blocks of four rows, the same as the generic traits.
        static constexpr int maxOutputBlock = 4;
        static constexpr int accumulators = 8;
        // SSE2 has no broadcast load (it takes a load and a shuffle), so layer weights are stored
        // as four copies and used straight from memory.
        static constexpr int weightRepeat = 4;
        static constexpr int lstmPartialSums = 2;
        using T = __m128;
        using I = __m128i;

        static TA_NEURAL_INLINE T ld (const float* p) { return _mm_loadu_ps (p); }
        static TA_NEURAL_INLINE void st (float* p, T a) { _mm_storeu_ps (p, a); }
        static TA_NEURAL_INLINE T set (float x) { return _mm_set1_ps (x); }
        static TA_NEURAL_INLINE T zero() { return _mm_setzero_ps(); }
        static TA_NEURAL_INLINE T add (T a, T b) { return _mm_add_ps (a, b); }
        static TA_NEURAL_INLINE T sub (T a, T b) { return _mm_sub_ps (a, b); }
        static TA_NEURAL_INLINE T mul (T a, T b) { return _mm_mul_ps (a, b); }
        static TA_NEURAL_INLINE T div (T a, T b) { return _mm_div_ps (a, b); }
        static TA_NEURAL_INLINE T min (T a, T b) { return _mm_min_ps (a, b); }
        static TA_NEURAL_INLINE T max (T a, T b) { return _mm_max_ps (a, b); }
        // No fused multiply-add here: a separate multiply and add, rounded twice.
        static TA_NEURAL_INLINE T fma (T a, T b, T c) { return _mm_add_ps (_mm_mul_ps (a, b), c); }
        static TA_NEURAL_INLINE T fnma (T a, T b, T c) { return _mm_sub_ps (c, _mm_mul_ps (a, b)); }
        // Clears the sign bit by and-not with -0.0, whose only set bit is the sign.
        static TA_NEURAL_INLINE T abs (T a) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
        static TA_NEURAL_INLINE T signBit (T a) { return _mm_and_ps (a, _mm_set1_ps (-0.0f)); }
        static TA_NEURAL_INLINE T xorBits (T a, T b) { return _mm_xor_ps (a, b); }
        // Rounds in the MXCSR rounding mode; ScopedFlushDenormals only sets the flush bits and
        // leaves that mode as it was.
        static TA_NEURAL_INLINE I roundToInt (T a) { return _mm_cvtps_epi32 (a); }
        static TA_NEURAL_INLINE T toFloat (I a) { return _mm_cvtepi32_ps (a); }
        static TA_NEURAL_INLINE T pow2 (I n)
        {
            // Same exponent construction as the generic pow2, four lanes at once.
            return _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
        }
        static TA_NEURAL_INLINE float hsum (T a)
        {
            // Adds the high pair onto the low pair, then lane 1 onto lane 0: [a, b, c, d] becomes
            // a + c + b + d.
            const T s = _mm_add_ps (a, _mm_movehl_ps (a, a));
            return _mm_cvtss_f32 (_mm_add_ss (s, _mm_shuffle_ps (s, s, 1)));
        }
        // t = n + 1.5 * 2^23 (n a small integer in the low mantissa bits) -> 2^n
        static TA_NEURAL_INLINE T pow2FromRounded (T t)
        {
            return _mm_castsi128_ps (_mm_add_epi32 (_mm_slli_epi32 (_mm_castps_si128 (t), 23), _mm_set1_epi32 (0x3f800000)));
        }
    };

    #include "KernelBody.inl"
} // namespace sse2
#undef TA_NEURAL_UNROLL_INPUTS

//==============================================================================
#if defined(__clang__)
 #pragma clang attribute push (__attribute__((target("avx2,fma"))), apply_to = function)
#elif defined(__GNUC__)
 #pragma GCC push_options
 #pragma GCC target ("avx2,fma")
#endif

// With FMA the inputs are unrolled up to 16 times again, unlike SSE2.
#define TA_NEURAL_UNROLL_INPUTS TA_NEURAL_UNROLL_ALL_INPUTS
namespace avx2
{
    struct V
    {
        // Eight lanes, so each block's step count is rounded to a multiple of 8.
        static constexpr int W = 8;
        // 16 registers: 4 rows x 2 vectors of accumulators, 2 inputs, 1 weight.
        static constexpr int maxOutputBlock = 4;
        static constexpr int accumulators = 8;
        static constexpr int weightRepeat = 1;
        static constexpr int lstmPartialSums = 2;
        using T = __m256;
        using I = __m256i;

        static TA_NEURAL_INLINE T ld (const float* p) { return _mm256_loadu_ps (p); }
        static TA_NEURAL_INLINE void st (float* p, T a) { _mm256_storeu_ps (p, a); }
        static TA_NEURAL_INLINE T set (float x) { return _mm256_set1_ps (x); }
        static TA_NEURAL_INLINE T zero() { return _mm256_setzero_ps(); }
        static TA_NEURAL_INLINE T add (T a, T b) { return _mm256_add_ps (a, b); }
        static TA_NEURAL_INLINE T sub (T a, T b) { return _mm256_sub_ps (a, b); }
        static TA_NEURAL_INLINE T mul (T a, T b) { return _mm256_mul_ps (a, b); }
        static TA_NEURAL_INLINE T div (T a, T b) { return _mm256_div_ps (a, b); }
        static TA_NEURAL_INLINE T min (T a, T b) { return _mm256_min_ps (a, b); }
        static TA_NEURAL_INLINE T max (T a, T b) { return _mm256_max_ps (a, b); }
        // True fused multiply-add with one rounding.
        static TA_NEURAL_INLINE T fma (T a, T b, T c) { return _mm256_fmadd_ps (a, b, c); }
        static TA_NEURAL_INLINE T fnma (T a, T b, T c) { return _mm256_fnmadd_ps (a, b, c); }
        static TA_NEURAL_INLINE T abs (T a) { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
        static TA_NEURAL_INLINE T signBit (T a) { return _mm256_and_ps (a, _mm256_set1_ps (-0.0f)); }
        static TA_NEURAL_INLINE T xorBits (T a, T b) { return _mm256_xor_ps (a, b); }
        static TA_NEURAL_INLINE I roundToInt (T a) { return _mm256_cvtps_epi32 (a); }
        static TA_NEURAL_INLINE T toFloat (I a) { return _mm256_cvtepi32_ps (a); }
        static TA_NEURAL_INLINE T pow2 (I n)
        {
            return _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (n, _mm256_set1_epi32 (127)), 23));
        }
        static TA_NEURAL_INLINE float hsum (T a)
        {
            // Adds the upper 128-bit half onto the lower one, then reduces the four lanes as the
            // SSE2 hsum does.
            __m128 s = _mm_add_ps (_mm256_castps256_ps128 (a), _mm256_extractf128_ps (a, 1));
            s = _mm_add_ps (s, _mm_movehl_ps (s, s));
            return _mm_cvtss_f32 (_mm_add_ss (s, _mm_shuffle_ps (s, s, 1)));
        }
        static TA_NEURAL_INLINE T pow2FromRounded (T t)
        {
            // Same shift-and-add trick as the generic and SSE2 pow2FromRounded, over eight lanes.
            return _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_slli_epi32 (_mm256_castps_si256 (t), 23),
                                                          _mm256_set1_epi32 (0x3f800000)));
        }
    };

    #include "KernelBody.inl"
} // namespace avx2
#undef TA_NEURAL_UNROLL_INPUTS

#if defined(__clang__)
 #pragma clang attribute pop
#elif defined(__GNUC__)
 #pragma GCC pop_options
#endif

//==============================================================================
#if defined(__clang__)
 #pragma clang attribute push (__attribute__((target("avx512f"))), apply_to = function)
#elif defined(__GNUC__)
 #pragma GCC push_options
 #pragma GCC target ("avx512f")
#endif

#define TA_NEURAL_UNROLL_INPUTS TA_NEURAL_UNROLL_ALL_INPUTS
namespace avx512
{
    // Sixteen-lane version built under the avx512f target only.
    struct V
    {
        static constexpr int W = 16;
        // 32 registers: 8 rows x 2 vectors of accumulators.
        static constexpr int maxOutputBlock = 8;
        // Twice the accumulators of the other sets, matching the blocks of eight rows.
        static constexpr int accumulators = 16;
        static constexpr int weightRepeat = 1;
        // Four partial sums for the LSTM path, where the other sets use two.
        static constexpr int lstmPartialSums = 4;
        using T = __m512;
        using I = __m512i;

        static TA_NEURAL_INLINE T ld (const float* p) { return _mm512_loadu_ps (p); }
        static TA_NEURAL_INLINE void st (float* p, T a) { _mm512_storeu_ps (p, a); }
        static TA_NEURAL_INLINE T set (float x) { return _mm512_set1_ps (x); }
        static TA_NEURAL_INLINE T zero() { return _mm512_setzero_ps(); }
        static TA_NEURAL_INLINE T add (T a, T b) { return _mm512_add_ps (a, b); }
        static TA_NEURAL_INLINE T sub (T a, T b) { return _mm512_sub_ps (a, b); }
        static TA_NEURAL_INLINE T mul (T a, T b) { return _mm512_mul_ps (a, b); }
        static TA_NEURAL_INLINE T div (T a, T b) { return _mm512_div_ps (a, b); }
        static TA_NEURAL_INLINE T min (T a, T b) { return _mm512_min_ps (a, b); }
        static TA_NEURAL_INLINE T max (T a, T b) { return _mm512_max_ps (a, b); }
        static TA_NEURAL_INLINE T fma (T a, T b, T c) { return _mm512_fmadd_ps (a, b, c); }
        static TA_NEURAL_INLINE T fnma (T a, T b, T c) { return _mm512_fnmadd_ps (a, b, c); }
        static TA_NEURAL_INLINE T abs (T a)
        {
            // Works on the integer view because the float and/and-not forms need AVX-512DQ, which
            // the avx512f target does not enable.
            return _mm512_castsi512_ps (_mm512_and_si512 (_mm512_castps_si512 (a), _mm512_set1_epi32 (0x7fffffff)));
        }
        static TA_NEURAL_INLINE T signBit (T a)
        {
            // Masks with only the top bit set, the float sign bit.
            return _mm512_castsi512_ps (_mm512_and_si512 (_mm512_castps_si512 (a), _mm512_set1_epi32 (int (0x80000000u))));
        }
        static TA_NEURAL_INLINE T xorBits (T a, T b)
        {
            return _mm512_castsi512_ps (_mm512_xor_si512 (_mm512_castps_si512 (a), _mm512_castps_si512 (b)));
        }
        static TA_NEURAL_INLINE I roundToInt (T a) { return _mm512_cvtps_epi32 (a); }
        static TA_NEURAL_INLINE T toFloat (I a) { return _mm512_cvtepi32_ps (a); }
        static TA_NEURAL_INLINE T pow2 (I n)
        {
            return _mm512_castsi512_ps (_mm512_slli_epi32 (_mm512_add_epi32 (n, _mm512_set1_epi32 (127)), 23));
        }
        // A helper intrinsic that expands to a reduction sequence, so it costs several
        // instructions.
        static TA_NEURAL_INLINE float hsum (T a) { return _mm512_reduce_add_ps (a); }
        static TA_NEURAL_INLINE T pow2FromRounded (T t)
        {
            return _mm512_castsi512_ps (_mm512_add_epi32 (_mm512_slli_epi32 (_mm512_castps_si512 (t), 23),
                                                          _mm512_set1_epi32 (0x3f800000)));
        }
    };

    #include "KernelBody.inl"
} // namespace avx512
#undef TA_NEURAL_UNROLL_INPUTS

#if defined(__clang__)
 #pragma clang attribute pop
#elif defined(__GNUC__)
 #pragma GCC pop_options
#endif
#endif // TA_NEURAL_X86

// Maps an instruction set to its table without checking the processor; callers must pass a set the
// processor supports, such as activeInstructionSet gives, or the specialised code hits
// instructions the processor cannot run.
const KernelTable& kernelsFor (InstructionSet isa)
{
#if TA_NEURAL_X86
    switch (isa)
    {
        case InstructionSet::avx512:  return avx512::kernelTable();
        case InstructionSet::avx2:    return avx2::kernelTable();
        case InstructionSet::sse2:    return sse2::kernelTable();
        // generic breaks out to the shared fallback below rather than returning in the switch.
        case InstructionSet::generic: break;
    }
#else
    (void) isa;
#endif
    // Reached for generic on x86 and for every request on other targets, where only the portable
    // body is compiled.
    return generic::kernelTable();
}

} // namespace ta_neural::detail

#if defined(TA_NEURAL_POP_OPTIMIZE)
 #pragma GCC pop_options
 #undef TA_NEURAL_POP_OPTIMIZE
#endif
