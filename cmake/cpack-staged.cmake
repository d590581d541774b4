# Run by cpack on the files it has staged, before it archives them: every
# file and folder gets the sources' date (SOURCE_DATE_EPOCH, which
# cpack-project.cmake has set) and the same permissions whatever
# the umask of whoever builds, so that each archive is the same bytes.
set(staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${staged}/*")
execute_process(COMMAND chmod -R u=rwX,go=rX ${staged} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} ${entries}
    COMMAND_ERROR_IS_FATAL ANY)
