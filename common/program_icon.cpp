#include "common/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vexm::common {

void paint_program_icon(QPainter& p, const QRectF& area) {
    // Drawn on the 64-unit grid of the desktop entry's picture.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(area.topLeft());
    p.scale(area.width() / 64.0, area.height() / 64.0);
    const QColor outline(0x2b, 0x2b, 0x33);
    QPen pin(outline, 3);
    pin.setCapStyle(Qt::RoundCap);
    p.setPen(pin);
    for (const qreal at : {20.0, 28.0, 36.0, 44.0}) {
        p.drawLine(QPointF(at, 4), QPointF(at, 12));
        p.drawLine(QPointF(at, 52), QPointF(at, 60));
        p.drawLine(QPointF(4, at), QPointF(12, at));
        p.drawLine(QPointF(52, at), QPointF(60, at));
    }
    p.setPen(QPen(outline, 2));
    p.setBrush(QColor(0x34, 0x65, 0xa4));
    p.drawRoundedRect(QRectF(11, 11, 42, 42), 5, 5);
    p.setPen(QPen(QColor(0x72, 0x9f, 0xcf), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(16, 16, 32, 32), 3, 3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(13);
    QPainterPath letters;
    letters.addText(0, 0, f, QStringLiteral("ASM"));
    const QRectF box = letters.boundingRect();
    // Centred across, on the picture's baseline.
    letters.translate(32 - box.center().x(), 37.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(letters);
    p.restore();
}

QImage program_icon_image(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint_program_icon(p, QRectF(0, 0, size, size));
    return image;
}

QIcon program_icon() {
    // Drawn afresh for each window (a few small pictures): a static copy would outlive the application
    // that its pixmaps belong to.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(program_icon_image(size)));
    return icon;
}

}  // namespace vexm::common
