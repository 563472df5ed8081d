/*
 * A function-local static, made on first call and then shared by every caller.
 */
#include "common/program_values.h"

namespace vexm::common {

ProgramValues& program_values() {
    static ProgramValues values;
    return values;
}

}  // namespace vexm::common
