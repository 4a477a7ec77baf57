# Qt's moc step of a target rescans only the files it read the last time; a list file that changes
# with the target's files makes it notice a file that moved in from the other layer.
function(varnelo_autogen_follows_files target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${ARGN}")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${list_file})
endfunction()
