// No exception may leave a handler into Qt's event loop: `guarded(f)` runs f, reports what it throws and
// goes on.
#pragma once

#include <QtGlobal>
#include <exception>

namespace vexm::common {

template <typename F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("vexmsim: %s", e.what());
    } catch (...) {
        qWarning("vexmsim: unexpected failure");
    }
}

}  // namespace vexm::common
