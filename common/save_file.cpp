#include "common/save_file.h"

#include <QSaveFile>

namespace vexm::common {

bool save_file_whole(const QString& path, const QByteArray& bytes, QString* reason) {
    QSaveFile file(path);
    const auto fail = [&] {
        if (reason) *reason = file.errorString();
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a full disk shows as a short write here: commit() alone has been seen to report
    // success after a buffered write came up short, replacing the file with a truncated one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail();
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return fail();
        done += n;
    }
    if (file.error() != QFileDevice::NoError) return fail();
    if (!file.commit()) {
        if (reason) *reason = file.errorString();
        return false;
    }
    return true;
}

}  // namespace vexm::common
