// The platform layer of vexmsim: where the program's own files live, the event pump, and the pacing of
// Run's delay.
//
// How to use: `program_file("fcache.dat")` is the path to read or write such a file. The directory is, in
// this order: the one set with `set_program_dir_override` (tests), the environment variable VEXMSIM_HOME,
// the directory of the running executable when it is a portable or build copy (the build writes the
// marker file `vexmsim.portable` beside the executable; a `vexmsim.ini` there counts too), else the
// user's data directory, made on first use: an installed copy never writes beside its executable, nor does
// a portable one in a folder where its user cannot write. On Windows every copy outside Program Files is
// portable, and the user's data directory is %APPDATA%\vexmsim.
// `executable_dir()` is where the program's companion executables are found.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace vexm::common {

std::string executable_dir();
// A program that comes with this one, found beside its executable: "vexmasm" is ".../vexmasm" here and
// "...\vexmasm.exe" on Windows.
std::string companion_program(std::string_view name);
std::string program_dir();
// The rule above for a copy whose executable lies in `exe_dir`, without the override and VEXMSIM_HOME. A
// portable copy in a folder where no file can be made counts as installed.
std::string program_dir_of_copy(const std::string& exe_dir);
// Whether a file can be made in `dir` (tried).
bool can_make_files_in(const std::string& dir);
inline constexpr const char* kPortableMarker = "vexmsim.portable";
bool is_portable_copy(const std::string& dir);
std::string program_file(std::string_view name);
void set_program_dir_override(std::string dir);  // empty: back to the normal rule

// The student's own folder for programs: VEXMIRA_WORK when set, else "vexmira" in the home folder (where
// the README's start command keeps the student's copy of an example). Not made here.
std::string student_folder();

// Lets the windows handle whatever events are waiting; returns at once when none are.
void pump_events();

// One pass of Run's delay: handle pending events, then pause so that the passes keep to a steady pace of
// `pass_time` each. The pause is taken in slices of at least a millisecond (the system's sleep is coarse),
// and time spent on work counts towards it, so a short delay costs no more than the work itself.
class RunPacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kPassTime{20};

    explicit RunPacer(std::chrono::nanoseconds pass_time = kPassTime) : pass_time_(pass_time) {}
    void operator()();

  private:
    std::chrono::nanoseconds pass_time_;
    Clock::time_point due_{};
};

}  // namespace vexm::common
