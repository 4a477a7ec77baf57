# Sanitizers apply to everything built in the tree, so that the core library
# and the tests that call it are checked together.
# A position-independent executable carries a dynamic relocation for every pointer in its data, and
# AddressSanitizer's metadata for globals is all pointers: linked without PIE, each of the ~70 test
# programs is a third smaller (the sanitizer build 24 -> 18 GB), which keeps CI's disk from filling.
if(VARNELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                   $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
if(VARNELO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Fuzzing (clang only): everything is instrumented for coverage and checked by ASan and UBSan;
# the fuzz targets themselves add the libFuzzer driver (fuzz/CMakeLists.txt).
if(VARNELO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()
