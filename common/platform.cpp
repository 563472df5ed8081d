#include "common/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <thread>

#include "common/paths.h"
#include "common/settings_file.h"

namespace vexm::common {
namespace {

std::string& override_dir() {
    static std::string dir;
    return dir;
}

std::string to_std(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

#ifdef Q_OS_WIN
// Program Files is where the setup program installs, and ordinary users may not write there.
bool installed_under_program_files(const std::string& exe) {
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty() && is_inside_folder(exe, to_std(folder))) return true;
    }
    return false;
}
#endif

// Where an installed copy keeps its files, per user.
QString user_data_dir() {
#ifdef Q_OS_WIN
    // The roaming profile, so that a student's settings and recent files follow them to another lab
    // machine.
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty()) return QDir::fromNativeSeparators(roaming) + QStringLiteral("/vexmsim");
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vexmsim");
}

// The settings that a teacher left beside a copy on a read-only share, copied into the user's folder the
// first time: the user's own changes go there afterwards, and are never overwritten by them.
void take_settings_once(const QString& copy_dir, const QString& user_dir) {
    const QString name = QString::fromLatin1(kSettingsFileName.data(), kSettingsFileName.size());
    const QString target = user_dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(target) || !QFile::copy(copy_dir + QLatin1Char('/') + name, target)) return;
    // On Windows the copy keeps the original's read-only mark (which a file on a share may carry), and a
    // read-only file cannot be replaced when the settings are saved.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
}

}  // namespace

std::string executable_dir() {
    if (QCoreApplication::instance()) return to_std(QCoreApplication::applicationDirPath());
    return to_std(QDir::currentPath());
}

std::string companion_program(std::string_view name) {
    std::string path = executable_dir();
#ifdef Q_OS_WIN
    // The way Windows writes it, as it shows in a process list or a message.
    std::replace(path.begin(), path.end(), '/', '\\');
    path.push_back('\\');
    path.append(name).append(".exe");
#else
    path.push_back('/');
    path.append(name);
#endif
    return path;
}

bool is_portable_copy(const std::string& dir) {
    const QString d = QFile::decodeName(dir.c_str());
    return QFileInfo::exists(d + QLatin1Char('/') + QLatin1String(kPortableMarker)) ||
           QFileInfo::exists(d + QStringLiteral("/vexmsim.ini"));
}

std::string student_folder() {
    const QString work = qEnvironmentVariable("VEXMIRA_WORK");
    if (!work.isEmpty()) return to_std(work);
    return to_std(QDir::homePath() + QStringLiteral("/vexmira"));
}

bool can_make_files_in(const std::string& dir) {
    // Tried rather than read from the permissions, which do not tell for a write-protected stick, a
    // read-only share or Windows' access lists. The probe goes again at once. Not remembered: it is asked
    // a few times per command, each time just before a file is written there anyway.
    QTemporaryFile probe(QFile::decodeName(dir.c_str()) + QStringLiteral("/vexmsim-XXXXXX.tmp"));
    return probe.open();
}

std::string program_dir() {
    if (!override_dir().empty()) return override_dir();
    const QString home = qEnvironmentVariable("VEXMSIM_HOME");
    if (!home.isEmpty()) return to_std(home);
    return program_dir_of_copy(executable_dir());
}

std::string program_dir_of_copy(const std::string& exe) {
    bool portable = is_portable_copy(exe);
#ifdef Q_OS_WIN
    // A copy unzipped anywhere else is portable, marker or not: its files beside it, as students carry
    // it around on a stick.
    if (!installed_under_program_files(exe)) portable = true;
#endif
    // A portable copy where its user cannot write (a read-only share in a lab, a locked stick) would lose
    // every setting and could not assemble at all (the assembler's outcome file goes there): it keeps its
    // files per user instead, as an installed copy does, starting from the settings left beside it.
    if (portable && can_make_files_in(exe)) return exe;
    // An installed copy keeps its files per user, whoever runs it (root included): never beside the
    // executable.
    const QString user = user_data_dir();
    QDir().mkpath(user);
    if (portable) take_settings_once(QFile::decodeName(exe.c_str()), user);
    return to_std(user);
}

std::string program_file(std::string_view name) {
    std::string dir = program_dir();
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    dir.append(name);
    return dir;
}

void set_program_dir_override(std::string dir) {
    override_dir() = std::move(dir);
}

void pump_events() {
    QCoreApplication::processEvents();
}

void RunPacer::operator()() {
    QCoreApplication::processEvents();
    const auto now = Clock::now();
    // Behind the pace (work took longer, or a new run after a pause): start counting from now, so that no
    // credit piles up and no burst of unpaced passes follows.
    if (due_ < now - std::chrono::milliseconds(2)) due_ = now;
    due_ += pass_time_;
    if (due_ - now >= std::chrono::milliseconds(1)) std::this_thread::sleep_until(due_);
}

}  // namespace vexm::common
