/*
 * Draws the Editor's toolbar icons in code. toolbar_icon picks a painting lambda by key and hands
 * it to draw, which runs it on a transparent pixmap in 16-unit grid coordinates. The helpers page,
 * text_lines, magnifier and arrow_down paint shapes that several icons share, and each sets the
 * pen it draws with. Shapes painted later cover earlier ones, so the order of calls inside a
 * lambda decides what lies on top.
 */
#include "editor/window/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace vexm::editorwin {
namespace {

// Drawn on a 16 x 16 grid and rendered at twice that, so the pictures stay sharp on larger screens.
constexpr int kGrid = 16;
// The pixmap is 16 x 2 = 32 pixels square.
constexpr int kScale = 2;

const QColor kInk(40, 40, 48);
const QColor kPaper(252, 252, 248);
const QColor kBlue(52, 101, 164);
const QColor kGreen(46, 139, 60);
const QColor kYellow(237, 197, 70);
const QColor kRed(196, 52, 44);

// Round joins and caps keep outline corners and line ends smooth at this size; the width is in
// grid units, so 1.0 becomes 2 pixels.
QPen ink(qreal width = 1.0) {
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QIcon draw(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(kGrid * kScale, kGrid * kScale);
    // The transparent fill means only what is painted shows.
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The helpers draw in grid units: the point (8, 8) lands on pixel (16, 16).
        p.scale(kScale, kScale);
        paint(p);
    }
    // With a device pixel ratio of 2, the 32-pixel image takes 16 units of screen space.
    pixmap.setDevicePixelRatio(kScale);
    return QIcon(pixmap);
}

// A sheet of paper with a folded corner.
void page(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    // The top edge stops 3.5 short of the right, and the corner is cut on a diagonal: page(p, 3,
    // 1.5, 10, 13) cuts from (9.5, 1.5) to (13, 5).
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 3.5, y);
    path.lineTo(x + w, y + 3.5);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    // These two lines draw the fold as an L, from the cut's top end down, then across to the right
    // edge.
    p.drawLine(QPointF(x + w - 3.5, y), QPointF(x + w - 3.5, y + 3.5));
    p.drawLine(QPointF(x + w - 3.5, y + 3.5), QPointF(x + w, y + 3.5));
}

// The lines are 2 units apart, going down from y: three lines from y = 5 fall at 5, 7 and 9.
void text_lines(QPainter& p, qreal x, qreal y, qreal w, int count) {
    p.setPen(QPen(kBlue, 1.0));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + 2.0 * i), QPointF(x + w, y + 2.0 * i));
}

void magnifier(QPainter& p, qreal cx, qreal cy, qreal r) {
    p.setPen(ink(1.6));
    p.setBrush(QColor(200, 225, 245));
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(ink(2.4));
    // The handle runs along the down-right diagonal from 0.75 r to 1.9 r; with r = 4.2 at (6.5,
    // 6.5) it spans (9.65, 9.65) to about (14.48, 14.48), inside the 16-unit grid.
    p.drawLine(QPointF(cx + r * 0.75, cy + r * 0.75), QPointF(cx + r * 1.9, cy + r * 1.9));
}

void arrow_down(QPainter& p, qreal cx, qreal top, qreal bottom, const QColor& colour) {
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(cx, top), QPointF(cx, bottom));
    // The arrowhead is two strokes reaching 3 units up and out from the tip.
    p.drawLine(QPointF(cx - 3, bottom - 3), QPointF(cx, bottom));
    p.drawLine(QPointF(cx + 3, bottom - 3), QPointF(cx, bottom));
}

}  // namespace

QIcon toolbar_icon(const QString& key) {
    if (key == QLatin1String("novo")) {
        return draw([](QPainter& p) {
            // A green plus, centred at (8, 9), is drawn over the page.
            page(p, 3, 1.5, 10, 13);
            p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
            p.drawLine(QPointF(5.5, 9), QPointF(10.5, 9));
        });
    }
    if (key == QLatin1String("abrir")) {
        return draw([](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kYellow.darker(115));
            p.drawRect(QRectF(1.5, 3.5, 12, 10));
            p.drawRect(QRectF(1.5, 2.5, 5, 1.5));
            QPainterPath flap;
            flap.moveTo(3.5, 6.5);
            flap.lineTo(15, 6.5);
            flap.lineTo(13, 13.5);
            flap.lineTo(1.5, 13.5);
            flap.closeSubpath();
            // The lighter flap is drawn after the darker back, so it covers the back's lower part.
            p.setBrush(kYellow);
            p.drawPath(flap);
        });
    }
    if (key == QLatin1String("salvar")) {
        return draw([](QPainter& p) {
            p.setPen(ink());
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(2, 2, 12, 12), 1, 1);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 2, 7, 5));
            p.setBrush(QColor(210, 210, 210));
            p.drawRect(QRectF(4.5, 9.5, 7, 4.5));
            p.setBrush(kInk);
            p.drawRect(QRectF(9, 3, 1.5, 3));
        });
    }
    if (key == QLatin1String("imprimir")) {
        return draw([](QPainter& p) {
            // The page goes first, so the grey body drawn next hides its lower half; the output
            // sheet is then laid over the body.
            page(p, 4, 1.5, 8, 6);
            p.setPen(ink());
            p.setBrush(QColor(170, 170, 178));
            p.drawRoundedRect(QRectF(1.5, 6.5, 13, 5.5), 1.2, 1.2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 10, 8, 4.5));
            text_lines(p, 5.5, 12, 5, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(12.5, 8.3), 0.9, 0.9);
        });
    }
    if (key == QLatin1String("procurar")) {
        return draw([](QPainter& p) { magnifier(p, 6.5, 6.5, 4.2); });
    }
    if (key == QLatin1String("subst")) {
        return draw([](QPainter& p) {
            // A smaller magnifier sits top left, with a red arrow pointing right at (15, 12.5)
            // below it.
            magnifier(p, 5, 5, 3.2);
            p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(9, 12.5), QPointF(15, 12.5));
            p.drawLine(QPointF(12.5, 10), QPointF(15, 12.5));
            p.drawLine(QPointF(12.5, 15), QPointF(15, 12.5));
        });
    }
    if (key == QLatin1String("recortar")) {
        return draw([](QPainter& p) {
            p.setPen(ink(1.4));
            p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
            p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
            // With no brush, the two circles are rings; the crossing lines above meet between
            // them.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kRed, 1.6));
            p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
            p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
        });
    }
    if (key == QLatin1String("copiar")) {
        return draw([](QPainter& p) {
            page(p, 1.5, 1.5, 8.5, 10);
            text_lines(p, 3, 5, 4.5, 3);
            // The second page is drawn later, offset by (4.5, 3), so it overlaps the first.
            page(p, 6, 4.5, 8.5, 10);
            text_lines(p, 7.5, 8, 4.5, 3);
        });
    }
    if (key == QLatin1String("colar")) {
        return draw([](QPainter& p) {
            p.setPen(ink());
            p.setBrush(QColor(186, 140, 86));
            p.drawRoundedRect(QRectF(2, 2.5, 10, 12), 1, 1);
            p.setBrush(QColor(170, 170, 178));
            p.drawRect(QRectF(4.5, 1.5, 5, 2.5));
            // The page lies over the board's lower right, drawn after the clip.
            page(p, 7, 6, 7.5, 9);
            text_lines(p, 8.5, 9.5, 4, 3);
        });
    }
    if (key == QLatin1String("montar")) {
        // A chip: the source becomes machine code.
        return draw([](QPainter& p) {
            p.setPen(ink(1.2));
            // Four pins on each side, at 4.5, 6.8, 9.1 and 11.4, each reaching the body's edge at
            // 3.5 or 12.5; the body is drawn after them.
            for (int i = 0; i < 4; ++i) {
                const qreal at = 4.5 + 2.3 * i;
                p.drawLine(QPointF(at, 1), QPointF(at, 3.5));
                p.drawLine(QPointF(at, 12.5), QPointF(at, 15));
                p.drawLine(QPointF(1, at), QPointF(3.5, at));
                p.drawLine(QPointF(12.5, at), QPointF(15, at));
            }
            p.setPen(ink());
            p.setBrush(QColor(70, 70, 80));
            p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1, 1);
            p.setPen(QPen(kYellow, 1.4));
            p.drawLine(QPointF(6, 8), QPointF(10, 8));
            p.drawLine(QPointF(8, 6), QPointF(8, 10));
        });
    }
    if (key == QLatin1String("rodar")) {
        return draw([](QPainter& p) {
            QPainterPath play;
            play.moveTo(4, 2);
            play.lineTo(14, 8);
            play.lineTo(4, 14);
            play.closeSubpath();
            // The outline is a darker shade of the same green as the fill.
            p.setPen(QPen(kGreen.darker(140), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(kGreen);
            p.drawPath(play);
        });
    }
    if (key == QLatin1String("download")) {
        // An arrow down into a board.
        return draw([](QPainter& p) {
            p.setPen(ink());
            p.setBrush(QColor(40, 110, 70));
            p.drawRect(QRectF(1.5, 11, 13, 3.5));
            p.setPen(Qt::NoPen);
            p.setBrush(kYellow);
            // Four contacts on the board, their left edges at x = 3, 6, 9 and 12.
            for (int i = 0; i < 4; ++i)
                p.drawRect(QRectF(3 + 3 * i, 12.2, 1.5, 1.2));
            // The arrow stops at 9, above the board's top at 11.
            arrow_down(p, 8, 1.5, 9, kBlue);
        });
    }
    // Any other key gives a null QIcon.
    return {};
}

}  // namespace vexm::editorwin
