# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread variant).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KUMO_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# Tests run under Wine's 64-bit loader.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KUMO_WINE64 NAMES wine64 HINTS /usr/lib/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KUMO_WINE64})
endif()
