// The Windows icon file is the picture the windows carry: vexmira.ico is committed, drawn by draw_icon from
// common's drawing, and must be drawn again whenever that drawing changes.
#include "common/program_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// The images of an .ico file of PNG images, by their side.
std::map<int, QImage> read_ico(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 6) return {};
    const int count = qFromLittleEndian<quint16>(data + 4);
    std::map<int, QImage> images;
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const uchar* entry = data + 6 + 16 * i;
        const int side = entry[0] == 0 ? 256 : entry[0];
        const auto size = qFromLittleEndian<quint32>(entry + 8);
        const auto offset = qFromLittleEndian<quint32>(entry + 12);
        images[side] = QImage::fromData(bytes.mid(offset, size), "PNG");
    }
    return images;
}

// The largest difference in any channel of any pixel, premultiplied (a pixel that is almost clear has
// little colour to differ in).
int largest_difference(QImage a, QImage b) {
    a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

}  // namespace

class ProgramIconTest : public QObject {
    Q_OBJECT

  private slots:
    void the_windows_icon_file_holds_the_programs_icon() {
        const auto images = read_ico(QStringLiteral(VEXM_WINDOWS_ICON));
        QCOMPARE(images.size(), std::size_t{5});
        for (const auto& [side, image] : images) {
            QVERIFY2(!image.isNull(), qPrintable(QString::number(side)));
            QCOMPARE(image.size(), QSize(side, side));
            // Another build of Qt may round an edge differently; a changed picture differs far more.
            QVERIFY2(largest_difference(image, vexm::common::program_icon_image(side)) <= 2,
                     qPrintable(QStringLiteral("%1 px: run ninja windows_icon").arg(side)));
        }
    }
};

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
