#include "common/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace vexm::common {
namespace {

// Measured rather than asked: some monospaced fonts do not declare themselves fixed-pitch.
bool is_monospaced(const QFont& f) {
    const QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
}

}  // namespace

QFont fixed_font(qreal point_size) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(point_size);
    if (!is_monospaced(f)) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSizeF(point_size);
    }
    return f;
}

}  // namespace vexm::common
