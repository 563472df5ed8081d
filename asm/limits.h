// Fixed sizes of the assembler's tables.
#pragma once

#include "isa/isa.h"

namespace vexm::assembler {

using isa::kMemorySize;
inline constexpr int kMaxLines = 599;    // source line records
inline constexpr int kRecordSize = 120;  // bytes of one record, terminating zero included
inline constexpr int kMaxText = kRecordSize - 1;
inline constexpr int kReadChunk = 80;  // one bounded line read: 79 characters and the zero
inline constexpr int kMaxLabels = 600;
inline constexpr int kMaxOrgs = 256;

}  // namespace vexm::assembler
