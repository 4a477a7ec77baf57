# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "Release")
  file(REMOVE_RECURSE
  "bench/CMakeFiles/workspace_bench_autogen.dir/AutogenUsed.txt"
  "bench/CMakeFiles/workspace_bench_autogen.dir/ParseCache.txt"
  "bench/workspace_bench_autogen"
  "core/CMakeFiles/core_autogen.dir/AutogenUsed.txt"
  "core/CMakeFiles/core_autogen.dir/ParseCache.txt"
  "core/core_autogen"
  "platform/ambrel/CMakeFiles/ambrel_autogen.dir/AutogenUsed.txt"
  "platform/ambrel/CMakeFiles/ambrel_autogen.dir/ParseCache.txt"
  "platform/ambrel/CMakeFiles/ambrel_core_autogen.dir/AutogenUsed.txt"
  "platform/ambrel/CMakeFiles/ambrel_core_autogen.dir/ParseCache.txt"
  "platform/ambrel/ambrel_autogen"
  "platform/ambrel/ambrel_core_autogen"
  "source/CMakeFiles/varnelo-plugin-checker_autogen.dir/AutogenUsed.txt"
  "source/CMakeFiles/varnelo-plugin-checker_autogen.dir/ParseCache.txt"
  "source/CMakeFiles/varnelo_autogen.dir/AutogenUsed.txt"
  "source/CMakeFiles/varnelo_autogen.dir/ParseCache.txt"
  "source/CMakeFiles/varnelo_headless_autogen.dir/AutogenUsed.txt"
  "source/CMakeFiles/varnelo_headless_autogen.dir/ParseCache.txt"
  "source/CMakeFiles/varnelo_selftests_autogen.dir/AutogenUsed.txt"
  "source/CMakeFiles/varnelo_selftests_autogen.dir/ParseCache.txt"
  "source/CMakeFiles/varnelo_ui_autogen.dir/AutogenUsed.txt"
  "source/CMakeFiles/varnelo_ui_autogen.dir/ParseCache.txt"
  "source/varnelo-plugin-checker_autogen"
  "source/varnelo_autogen"
  "source/varnelo_headless_autogen"
  "source/varnelo_selftests_autogen"
  "source/varnelo_ui_autogen"
  )
endif()
