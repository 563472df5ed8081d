// The fixed-pitch font of the program's lists and source text.
#pragma once

#include <QFont>

namespace vexm::common {

// "Courier New" where it exists (or a font the system puts in its place), else the system's fixed-pitch
// font, else a monospaced family of the system (one like Courier New first), at the same size.
QFont fixed_font(qreal point_size);

}  // namespace vexm::common
