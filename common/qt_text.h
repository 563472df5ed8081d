// Between the program's paths and captions (8-bit strings, as the files hold them) and Qt's texts.
#pragma once

#include <QString>
#include <string>

namespace vexm::common {

// A path as the file system names it, both ways.
QString from_path(const std::string& path);
std::string to_path(const QString& path);

// A recent-file caption as a menu item's text: its "&" shown as it is, not as an accelerator.
QString menu_text(const std::string& caption);

}  // namespace vexm::common
