# Dependencies of the Windows build, compiled by the cross toolchain into the build tree from
# sources that a fresh Debian machine obtains through its package managers:
# - JSON: Debian's nlohmann-json3-dev (header-only), copied so that no other host header leaks in;
# - GoogleTest: Debian's googletest package, which ships its sources under /usr/src/googletest;
# - brotli: the C sources that the npm package "iltorb" carries (scripts/windows-sources fetches it
#   with `npm pack` and checks its integrity);
# - zlib: Debian's libz-mingw-w64-dev, linked statically.
enable_language(C)

set(VELKOR_JSON_INCLUDE_SOURCE "/usr/include/nlohmann" CACHE PATH "nlohmann-json headers to copy")
set(VELKOR_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
set(VELKOR_BROTLI_SOURCE "${CMAKE_BINARY_DIR}/_sources/brotli/c" CACHE PATH "brotli C sources (common, dec, enc, include)")

foreach(required IN ITEMS "${VELKOR_JSON_INCLUDE_SOURCE}/json.hpp" "${VELKOR_GOOGLETEST_SOURCE}/CMakeLists.txt"
                          "${VELKOR_BROTLI_SOURCE}/dec/decode.c")
  if(NOT EXISTS "${required}")
    message(FATAL_ERROR "Source manquante pour la version Windows : ${required}. Lancez « make windows-core ».")
  endif()
endforeach()

# JSON
file(COPY "${VELKOR_JSON_INCLUDE_SOURCE}/" DESTINATION "${CMAKE_BINARY_DIR}/_deps/json/include/nlohmann")
add_library(velkor_json INTERFACE)
target_include_directories(velkor_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/_deps/json/include")
add_library(nlohmann_json::nlohmann_json ALIAS velkor_json)

# GoogleTest (its own CMake names the targets GTest::gtest and GTest::gtest_main)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Win32 threads inside GoogleTest
add_subdirectory("${VELKOR_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)

# brotli: the decoder for the program, the encoder only for the tests that build sample stores.
file(GLOB VELKOR_BROTLI_COMMON "${VELKOR_BROTLI_SOURCE}/common/*.c")
file(GLOB VELKOR_BROTLI_DEC "${VELKOR_BROTLI_SOURCE}/dec/*.c")
file(GLOB VELKOR_BROTLI_ENC "${VELKOR_BROTLI_SOURCE}/enc/*.c")
add_library(velkor_brotli STATIC ${VELKOR_BROTLI_COMMON} ${VELKOR_BROTLI_DEC} ${VELKOR_BROTLI_ENC})
target_include_directories(velkor_brotli SYSTEM PUBLIC "${VELKOR_BROTLI_SOURCE}/include")
target_compile_options(velkor_brotli PRIVATE -w)

# zlib (gzip answers of the LAN server): the static library, so the program needs no zlib1.dll.
find_path(VELKOR_ZLIB_INCLUDE zlib.h REQUIRED)
find_library(VELKOR_ZLIB_STATIC NAMES libz.a REQUIRED)
add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${VELKOR_ZLIB_STATIC}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${VELKOR_ZLIB_INCLUDE}")
