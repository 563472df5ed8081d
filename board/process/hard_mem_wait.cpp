/*
 * Waits for the runner's answer file. wait_for_hard_mem checks the file's size up to `polls`
 * times, pausing and asking `abandoned` between checks, and passes a non-empty file to
 * read_answer. read_answer reads it within the size bound; when the last number may still be being
 * written, it pauses once and reads again to decide whether the values are complete.
 */
#include "board/process/hard_mem_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "common/file_ops.h"

namespace vexm::board {
namespace {

HardMemAnswer read_answer(const std::string& path, const std::function<void()>& pause,
                          const std::function<bool()>& abandoned) {
    HardMemAnswer answer;
    auto bytes = common::read_file_bounded(path, kMaxHardMemBytes);
    if (!bytes) {
        answer.kind = HardMemAnswer::Kind::Unreadable;
        return answer;
    }
    // A runner may still be writing: a last number with nothing after it is complete only once the
    // file has kept its size over a pause.
    bool complete = bytes->empty() || bytes->back() == '\n' || bytes->back() == ',';
    if (!complete) {
        pause();
        if (abandoned()) {
            answer.kind = HardMemAnswer::Kind::Abandoned;
            return answer;
        }
        const auto again = common::read_file_bounded(path, kMaxHardMemBytes);
        if (again) {
            // An unchanged size counts as complete. A file that grew between the two reads, say
            // from 4 bytes to 6, is passed on as incomplete even if it now ends in a newline.
            complete = again->size() == bytes->size();
            bytes = again;
        }
    }
    answer.kind = HardMemAnswer::Kind::Read;
    answer.values = read_hard_mem(*bytes, complete);
    return answer;
}

}  // namespace

HardMemAnswer wait_for_hard_mem(const std::string& path, int polls, const std::function<void()>& pause,
                                const std::function<bool()>& abandoned) {
    for (int poll = 0; poll < polls; ++poll) {
        // A missing file also reads as size 0; with `polls` at 0 or less the result is NoAnswer at
        // once.
        if (common::file_size(path) > 0) return read_answer(path, pause, abandoned);
        pause();
        if (abandoned()) return {HardMemAnswer::Kind::Abandoned, {}};
    }
    return {HardMemAnswer::Kind::NoAnswer, {}};
}

void pause_between_polls() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace vexm::board
