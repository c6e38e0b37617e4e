# Cross-building for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S DIR -B OUT -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Programs are linked statically, so they need no DLL beside them and run
# under Wine as they are.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORBIC_MINGW_TRIPLET x86_64-w64-mingw32)
# The POSIX thread model keeps std::thread and std::mutex available.
find_program(CMAKE_C_COMPILER NAMES ${ZORBIC_MINGW_TRIPLET}-gcc-posix ${ZORBIC_MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${ZORBIC_MINGW_TRIPLET}-g++-posix ${ZORBIC_MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${ZORBIC_MINGW_TRIPLET}-windres)
if(NOT CMAKE_CXX_COMPILER)
  message(FATAL_ERROR "MinGW-w64 not found (Debian: g++-mingw-w64-x86-64)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ZORBIC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# MinGW's libz.dll.a lies beside libz.a, and CMake would take the import
# library: the program would then need a zlib1.dll that Windows lacks.
set(ZLIB_USE_STATIC_LIBS ON)
# A build folder configured before that took the import library keeps it in
# its cache; the static archive replaces it there too.
if(ZLIB_LIBRARY_RELEASE MATCHES "\\.dll\\.a$" AND EXISTS "/usr/${ZORBIC_MINGW_TRIPLET}/lib/libz.a")
  set(ZLIB_LIBRARY_RELEASE "/usr/${ZORBIC_MINGW_TRIPLET}/lib/libz.a" CACHE FILEPATH "zlib, static" FORCE)
endif()
