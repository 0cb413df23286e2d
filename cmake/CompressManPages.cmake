# Run by CPack on its staging folder: Debian keeps manual pages compressed
# (gzip -9n), while `make install` keeps them as the sources have them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(file MATCHES "/share/man/[^/]+/[^/]+$" AND NOT file MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9 -n -f "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
