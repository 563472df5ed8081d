// The program's icon (the chip with the letters "ASM" that the desktop entry shows), drawn here at the sizes
// window managers ask for, so that the windows carry it without an image plug-in. The Windows .ico file is
// drawn from the same picture (packaging/windows/draw_icon.cpp).
#pragma once

#include <QIcon>
#include <QImage>

class QPainter;
class QRectF;

namespace vexm::common {

QIcon program_icon();

// The icon at `size` x `size` pixels, as the windows carry it.
QImage program_icon_image(int size);

// Paints the icon into `area` (a square looks right).
void paint_program_icon(QPainter& painter, const QRectF& area);

}  // namespace vexm::common
