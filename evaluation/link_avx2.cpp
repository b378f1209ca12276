// Built with AVX2 enabled; called only when the processor has it.
#include "evaluation/link_rows.h"

namespace mux11 {

void LinkPopulationAvx2(const LinkJob& job) {
  LinkPopulationRows<Lanes16>(job);
}

}  // namespace mux11
