# Cross-builds for 32-bit Windows with Debian's mingw-w64 (the posix thread
# variant, which has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KUMO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# Tests run under Wine's 32-bit loader.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KUMO_WINE NAMES wine HINTS /usr/lib/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KUMO_WINE})
endif()
