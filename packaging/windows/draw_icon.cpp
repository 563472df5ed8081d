// Draws the program's icon (the chip of vexmsim.svg: pins on four sides, the blue body, "ASM") at the sizes
// Windows shows, and writes them as one .ico file of PNG images, which every Windows since Vista reads.
// The Windows build takes the committed vexmira.ico; this makes it again after a change of the picture:
//
//     ninja windows_icon
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

const QColor kInk(0x2b, 0x2b, 0x33);
const QColor kBody(0x34, 0x65, 0xa4);
const QColor kInner(0x72, 0x9f, 0xcf);

// The picture, drawn on the 64 x 64 grid of the SVG.
QImage draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    for (int k = 20; k <= 44; k += 8) {
        p.drawLine(QPointF(k, 4), QPointF(k, 12));
        p.drawLine(QPointF(k, 52), QPointF(k, 60));
        p.drawLine(QPointF(4, k), QPointF(12, k));
        p.drawLine(QPointF(52, k), QPointF(60, k));
    }
    p.setPen(QPen(kInk, 2));
    p.setBrush(kBody);
    p.drawRoundedRect(QRectF(11, 11, 42, 42), 5, 5);
    p.setPen(QPen(kInner, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(16, 16, 32, 32), 3, 3);
    // Below 24 pixels the letters would be a smudge: the chip alone reads better.
    if (size >= 24) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        QPainterPath text;
        text.addText(0, 0, font, QStringLiteral("ASM"));
        const QRectF box = text.boundingRect();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(text.translated(32 - box.center().x(), 37.5));
    }
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}

void put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon OUTPUT.ico\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const std::vector<int> sizes{16, 24, 32, 48, 256};
    std::vector<QByteArray> images;
    for (int size : sizes)
        images.push_back(png(draw(size)));

    // ICONDIR, one ICONDIRENTRY per image (a size of 256 is written as 0), then the images.
    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<quint16>(sizes.size()));
    quint32 offset = static_cast<quint32>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const char side = static_cast<char>(sizes[i] == 256 ? 0 : sizes[i]);
        ico.append(side);
        ico.append(side);
        ico.append('\0');  // no palette
        ico.append('\0');
        put16(ico, 1);   // colour planes
        put16(ico, 32);  // bits per pixel
        put32(ico, static_cast<quint32>(images[i].size()));
        put32(ico, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const auto& image : images)
        ico.append(image);

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() || !file.flush()) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
