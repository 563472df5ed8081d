// Between the program's paths and captions (8-bit strings, as the files hold them) and Qt's texts.
#pragma once

#include <QString>
#include <string>

namespace vexm::common {

// A path as the file system names it, both ways.
QString from_path(const std::string& path);
std::string to_path(const QString& path);

// True when both paths name the same file, compared as the platform compares paths: the files
// themselves when both exist (links and "." or ".." resolved, letter case as the file system treats it),
// else the absolute paths, without regard to case where the platform's file names ignore it. Empty paths
// name no file.
bool names_same_file(const QString& a, const QString& b);

// A recent-file caption as a menu item's text: its "&" shown as it is, not as an accelerator.
QString menu_text(const std::string& caption);

}  // namespace vexm::common
