// HintTally: see HintTally.h.
#include "core/HintTally.h"

namespace hinttally {
namespace {
int gHints = 0;
}
void reset() { gHints = 0; }
void add() { ++gHints; }
int count() { return gHints; }
}  // namespace hinttally
