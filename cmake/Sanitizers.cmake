# Builds for finding faults rather than for use. LOGARIX_SANITIZE puts
# AddressSanitizer and UndefinedBehaviorSanitizer on every object, and any
# report ends the process, so that a test cannot pass over one.
# LOGARIX_FUZZ (clang only) also gives every object libFuzzer's coverage,
# and builds the fuzz targets of fuzz/.
option(LOGARIX_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LOGARIX_FUZZ "libFuzzer targets, with the sanitizers (clang)" OFF)

if(LOGARIX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LOGARIX_FUZZ needs clang, which has libFuzzer")
endif()
if((LOGARIX_SANITIZE OR LOGARIX_FUZZ) AND LOGARIX_STATIC)
  message(FATAL_ERROR "The sanitizers' run-times need the program linked dynamically: "
                      "configure with -DLOGARIX_STATIC=OFF")
endif()
if(LOGARIX_SANITIZE OR LOGARIX_FUZZ)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer -g)
  add_link_options(${sanitizers})
endif()
if(LOGARIX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
endif()
