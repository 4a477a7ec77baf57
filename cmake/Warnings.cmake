# Warnings for our own targets: -Wall -Wextra with zero warnings.
function(varnelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
