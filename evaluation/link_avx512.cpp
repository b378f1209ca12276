// Built with AVX-512 (F, BW, VL) enabled; called only when the processor has it.
#include "evaluation/link_rows.h"

namespace mux11 {

void LinkPopulationAvx512(const LinkJob& job) {
  LinkPopulationRows<Lanes32>(job);
}

}  // namespace mux11
