/*
 * Gathers the stage's libraries, the embedded model data when present, and its implementation into
 * one unit.
 */
#include "VEXA1DSP.h"

#include <RTNeural/RTNeural.h>
#include <math_approx/math_approx.hpp>
#include <nlohmann/json.hpp>

#if __has_include(<VEXAModelData.h>)
 #include <VEXAModelData.h>
 #define VEXA1DSP_HAS_EMBEDDED_MODEL 1
#else
 #define VEXA1DSP_HAS_EMBEDDED_MODEL 0
#endif

#include "dsp/VEXA1DSP.cpp"
