// Writes the program's icon, as the windows carry it (common/program_icon.cpp: the chip of vexmsim.svg,
// pins on four sides, the blue body, "ASM"), at the sizes Windows shows, as one .ico file of PNG images,
// which every Windows since Vista reads. The Windows build takes the committed vexmira.ico; this makes it
// again after a change of the picture:
//
//     ninja windows_icon
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <vector>

#include "common/program_icon.h"

namespace {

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
        images.push_back(png(vexm::common::program_icon_image(size)));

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
