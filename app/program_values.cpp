/*
 * Returns one ProgramValues shared by every caller, created on the first call.
 */
#include "app/program_values.h"

namespace vexm::app {

ProgramValues& program_values() {
    static ProgramValues values;
    return values;
}

}  // namespace vexm::app
