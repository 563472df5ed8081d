// The program's icon (the chip with the letters "ASM" that the desktop entry shows), drawn here at the sizes
// window managers ask for, so that the windows carry it without an image plug-in.
#pragma once

#include <QIcon>

class QPainter;
class QRectF;

namespace vexm::common {

QIcon program_icon();

// Paints the icon into `area` (a square looks right).
void paint_program_icon(QPainter& painter, const QRectF& area);

}  // namespace vexm::common
