/*
 * Converts between the program's 8-bit paths and captions and Qt strings, and compares two paths;
 * each function stands alone, with no shared state.
 */
#include "common/qt_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace vexm::common {

// Uses QFile's local 8-bit file-name encoding, the same one `to_path` encodes with.
QString from_path(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

std::string to_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString from_utf8(std::string_view text) {
    // ConvertInitialBom keeps a leading U+FEFF in the result instead of dropping it.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

bool names_same_file(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a == b) return true;
    const QFileInfo fa(a), fb(b);
    // Both exist: QFileInfo compares the canonical paths (which would be equal, and empty, for two
    // files that do not exist).
    if (fa.exists() && fb.exists()) return fa == fb;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    // Reached when one or neither file exists: the cleaned absolute paths are compared, so
    // "a/../b.asm" and "b.asm" match when read from the same working directory.
    return QDir::cleanPath(fa.absoluteFilePath()).compare(QDir::cleanPath(fb.absoluteFilePath()), kCase) == 0;
}

QString menu_text(const std::string& caption) {
    return from_path(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace vexm::common
