// Between the program's paths and captions (8-bit strings, as the files hold them) and Qt's texts.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vexm::common {

// A path as the file system names it, both ways.
QString from_path(const std::string& path);
std::string to_path(const QString& path);

// True when both paths name the same file, compared as the platform compares paths: the files
// themselves when both exist (links and "." or ".." resolved, letter case as the file system treats it),
// else the absolute paths, without regard to case where the platform's file names ignore it. Empty paths
// name no file.
bool names_same_file(const QString& a, const QString& b);

// UTF-8 text as the windows show it: a U+FEFF at the start is a character of the text (a file's own
// byte-order mark was taken off when it was read), not one to drop.
QString from_utf8(std::string_view text);

// A recent-file caption as a menu item's text: its "&" shown as it is, not as an accelerator.
QString menu_text(const std::string& caption);

}  // namespace vexm::common
