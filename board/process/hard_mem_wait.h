// The wait for the board runner's answer, HARD.MEM: a bounded number of polls with a pause between them in
// which the windows handle their events, and the values read once the file is there and complete.
//
// How to use: delete any HARD.MEM from before, start the runner (board_start.h), then
//     const HardMemAnswer answer = wait_for_hard_mem(hard_mem, 6, pause_between_polls, [&] { return gone; });
// `pause` is called between two polls (and once more when the last number may still be being written);
// `abandoned` is asked after each pause: a window that has shut down meanwhile waits no longer.
#pragma once

#include <functional>
#include <string>

#include "board/board_files.h"

namespace vexm::board {

struct HardMemAnswer {
    enum class Kind {
        Read,        // `values` holds what the runner wrote (its `bad_line` says whether all are bytes)
        NoAnswer,    // nothing in the file after every poll: no download, or a program in a loop
        Unreadable,  // the file was there but could not be read
        Abandoned,   // `abandoned` said so after a pause
    };
    Kind kind = Kind::NoAnswer;
    HardMem values;
};

// An empty file is not there yet: a runner creates it before it writes.
HardMemAnswer wait_for_hard_mem(const std::string& path, int polls, const std::function<void()>& pause,
                                const std::function<bool()>& abandoned);

// The pause between two polls: about half a second, the windows handling their events throughout.
void pause_between_polls();

}  // namespace vexm::board
