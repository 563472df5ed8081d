// Saving a file that a user cares about: the new bytes go to a temporary file beside the old one, which is
// replaced only once every byte is written; on any failure the old file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace vexm::common {

// False when the file could not be written whole; `reason` then gets the system's reason, as the platform
// words it.
bool save_file_whole(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

}  // namespace vexm::common
