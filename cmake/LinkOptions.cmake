# Link options that make the program start faster, for every build but the sanitized ones (whose
# runtimes interpose on the libraries' own functions): a library named only because a dependency
# needs it is not loaded by our objects (--as-needed), the GNU hash table alone lets the loader
# reject a library for a symbol in one probe, and -O1 lets the linker shrink those tables.
if(NOT VARNELO_SANITIZE AND NOT VARNELO_TSAN AND NOT VARNELO_FUZZ)
  add_link_options(LINKER:-O1 LINKER:--as-needed LINKER:--hash-style=gnu)
endif()

# Our own shared libraries call their own functions directly instead of through the loader's
# symbol lookup at start and at each first call.
function(varnelo_bind_own_functions target)
  if(NOT VARNELO_SANITIZE AND NOT VARNELO_TSAN AND NOT VARNELO_FUZZ)
    target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  endif()
endfunction()

# The loader looks every symbol up through the libraries in the order the program names them: the
# C++ and C runtimes and Qt, which define most of what is looked up at start, come first. (Not in
# the sanitized builds, whose runtime must come first.)
function(varnelo_name_base_libraries_first target)
  if(NOT VARNELO_SANITIZE AND NOT VARNELO_TSAN AND NOT VARNELO_FUZZ)
    # One linker argument, which CMake never reorders by the libraries' dependencies.
    target_link_libraries(
        ${target} PRIVATE "-Wl,--push-state,--no-as-needed,-lstdc++,-l:libc.so.6,$<TARGET_FILE:Qt5::Widgets>,\
$<TARGET_FILE:Qt5::Gui>,$<TARGET_FILE:Qt5::Core>,--pop-state")
  endif()
endfunction()
