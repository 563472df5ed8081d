# Cross-building the Qt-free parts for Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix):
#     cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVEXM_GUI=OFF
# and, with the windows, -DVEXM_QT_MINGW=$(bash scripts/qt_mingw.sh | tail -1) in place of -DVEXM_GUI=OFF.
# Everything is linked statically, so the programs need nothing beside them; the tests run under Wine
# (wine64) when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEXM_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXM_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEXM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VEXM_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VEXM_WINE)
  # Through a small wrapper that keeps Wine quiet and in a prefix of its own.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
# Test discovery runs the test programs: under Wine, when the tests run rather than at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)


# The windows: a Qt built for MinGW-w64 by scripts/qt_mingw.sh, given as -DVEXM_QT_MINGW=<its folder>, is
# searched like the MinGW-w64 libraries; its tools (moc, rcc, uic) are the build machine's own Qt's.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXM_QT_MINGW)
if(VEXM_QT_MINGW)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEXM_QT_MINGW})
  list(APPEND CMAKE_PREFIX_PATH ${VEXM_QT_MINGW})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
