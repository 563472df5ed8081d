#include "common/qt_text.h"

#include <QFile>

namespace vexm::common {

QString from_path(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

std::string to_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString menu_text(const std::string& caption) {
    return from_path(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace vexm::common
