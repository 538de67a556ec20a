// The facility element of Q.932 and QSIG, which carries the operations of supplementary services.
#pragma once

#include "libs/decode/q931/q931.h"

namespace tamsor::decode {

// Names the components and their operations. An argument is shown as the tree of its BER encoding.
void DescribeFacility(Sink& sink, ByteCursor content, Q931Dialect dialect);

}  // namespace tamsor::decode
