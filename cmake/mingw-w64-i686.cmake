# Cross build for 32-bit Windows with Debian's MinGW-w64. The posix thread
# model gives GoogleTest std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QISORT_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QISORT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QISORT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QISORT_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QISORT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine through our wrapper (prefix, quiet logs).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# Every program needs only the system's own DLLs: -static links libgcc,
# libstdc++ and winpthread in (-static-libgcc -static-libstdc++ alone would
# still leave libwinpthread-1.dll to ship); cmake/check-imports.sh holds
# each program to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
