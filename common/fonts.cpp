#include "common/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace vexm::common {
namespace {

// Measured rather than asked: some monospaced fonts do not declare themselves fixed-pitch.
bool is_monospaced(const QFont& f) {
    const QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
}

QFont sized(QFont f, qreal point_size) {
    f.setPointSizeF(point_size);
    return f;
}

}  // namespace

QFont fixed_font(qreal point_size) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(point_size);
    if (is_monospaced(f)) return f;
    const QFont system = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), point_size);
    if (is_monospaced(system)) return system;
    // Neither (a Windows system without its own fonts, as under Wine, where the system's fixed-pitch font
    // is "Courier New" too): a family that the system has, one with Courier New's widths first, else a
    // sturdy monospaced face; the thin Courier clones only then, as their hairlines come out a faint grey
    // without hinting. Else any monospaced family.
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Liberation Mono", "Cousine", "DejaVu Sans Mono", "Consolas", "Lucida Console",
                             "Nimbus Mono PS", "Nimbus Mono L", "Courier"}) {
        const QString family = QString::fromLatin1(name);
        if (!families.contains(family, Qt::CaseInsensitive)) continue;
        const QFont candidate = sized(QFont(family), point_size);
        if (is_monospaced(candidate)) return candidate;
    }
    for (const QString& family : families) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        const QFont candidate = sized(QFont(family), point_size);
        if (is_monospaced(candidate)) return candidate;
    }
    return system;
}

}  // namespace vexm::common
