// Built for the baseline instruction set: runs on any x86-64 processor.
#include "evaluation/link_rows.h"

namespace mux11 {

// Runs the fill-and-link body on 8-lane vectors of 16-bit values, which any x86-64 processor has,
// and reports which of the wider kernels this processor can run.
void LinkPopulationPortable(const LinkJob& job) {
  LinkPopulationRows<Lanes8>(job);
}

bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool ProcessorHasAvx512() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

// AVX-512 is tried first, so a processor with both gets the wider kernel; it counts only when F,
// BW and VL are all present.
VectorWidth WidestVectorWidth() {
  if (ProcessorHasAvx512()) return VectorWidth::Avx512;
  if (ProcessorHasAvx2()) return VectorWidth::Avx2;
  return VectorWidth::Portable;
}

}  // namespace mux11
