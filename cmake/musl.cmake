# The static program for any Linux: `minimum` alone compiled against musl
# and linked as a static position-independent executable, inside an
# ordinary tree (native or cross-built) whose tests and tools keep the
# compiler's own C library. musl's start-up is a few system calls, where
# glibc's static start sets up thread storage, a heap and indirect
# relocations and reads its own path from /proc.
#
# musl is Debian's musl-dev of the platform's architecture, which
# cmake/fetch unpacks into build/musl/NAME/; for this machine's own
# processor, Debian's musl-tools, installed, serves as well.
#
# - musl-gcc is a C driver, and its settings file turns -static-pie into a
#   dynamically linked PIE with musl's loader as its interpreter. So the
#   program is linked here by g++ with -nostdlib, from musl's own start file
#   for a static-pie (rcrt1.o), its libc.a and the compiler's libgcc.
# - The program's C++ needs libstdc++'s headers only (templates such as
#   std::to_chars and std::array); nothing of libstdc++ is linked, and there
#   is no libstdc++ built for musl. Those headers are configured for glibc:
#   their os_defines.h asks __GLIBC_PREREQ, which musl does not define; it
#   is defined here as false, which is what it is, so that they take their
#   paths for a C library that is not glibc.
# - The include folders come in the order g++ would give them, with musl's
#   in place of glibc's. CMake drops a repeated option, such as a second
#   -isystem; SHELL: keeps each pair whole.
# - musl has no fortified calls: _FORTIFY_SOURCE means nothing here, and
#   cmake/hardening.cmake leaves it out of this program (and only this one).
set(platform_name "${MINIMUM_PLATFORM}")
if(NOT platform_name)
    set(platform_name amd64)
endif()
set(MINIMUM_MUSL_ROOT ${PROJECT_SOURCE_DIR}/build/musl/${platform_name} CACHE PATH
    "Where musl-dev of the platform is unpacked (cmake/fetch musl)")
file(GLOB musl_lib LIST_DIRECTORIES true ${MINIMUM_MUSL_ROOT}/usr/lib/*-linux-musl*)
if(NOT musl_lib AND NOT CMAKE_CROSSCOMPILING)
    file(GLOB musl_lib LIST_DIRECTORIES true /usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-musl*)
endif()
get_filename_component(musl_triple "${musl_lib}" NAME)
get_filename_component(musl_usr "${musl_lib}/../.." ABSOLUTE)
set(MINIMUM_MUSL_INCLUDE ${musl_usr}/include/${musl_triple} CACHE PATH "musl's headers")
set(MINIMUM_MUSL_LIB ${musl_lib} CACHE PATH "musl's libc.a and start files")
if(NOT musl_lib OR NOT EXISTS ${MINIMUM_MUSL_LIB}/rcrt1.o OR NOT EXISTS ${MINIMUM_MUSL_INCLUDE}/stdio.h)
    message(FATAL_ERROR "MINIMUM_STATIC needs musl for ${platform_name}: run cmake/fetch musl ${platform_name}")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "MINIMUM_STATIC builds with g++, whose libstdc++ headers it uses")
endif()
message(STATUS "musl: ${MINIMUM_MUSL_LIB}")
# musl is linked into the program, and its licence asks that its notice go
# with every copy: Debian's copyright file of the same musl-dev.
set(MINIMUM_MUSL_NOTICE ${musl_usr}/share/doc/musl-dev/copyright CACHE FILEPATH
    "musl's copyright and licence notice")
if(NOT EXISTS ${MINIMUM_MUSL_NOTICE})
    message(FATAL_ERROR "MINIMUM_STATIC needs musl's notice, ${MINIMUM_MUSL_NOTICE}: run cmake/fetch musl ${platform_name}")
endif()

# What g++ itself knows: its C++ header folders and its own folder.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -x c++ -v /dev/null
    OUTPUT_QUIET ERROR_VARIABLE search)
string(REGEX MATCH "#include <...> search starts here:\n(.*)End of search list" search "${search}")
string(REGEX MATCHALL "[^\n ]+" folders "${CMAKE_MATCH_1}")
set(includes "")
foreach(folder IN LISTS folders)
    if(folder MATCHES "/c\\+\\+/")
        list(APPEND includes "SHELL:-isystem ${folder}")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
    OUTPUT_VARIABLE compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
list(APPEND includes "SHELL:-isystem ${MINIMUM_MUSL_INCLUDE}" "SHELL:-isystem ${compiler_include}")

foreach(file crtbeginS.o crtendS.o libgcc.a)
    string(MAKE_C_IDENTIFIER ${file} name)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
        OUTPUT_VARIABLE ${name} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()

target_compile_options(minimum PRIVATE -nostdinc ${includes} -fPIE)
target_compile_options(minimum PRIVATE "-D__GLIBC_PREREQ(major,minor)=0")
target_link_options(minimum PRIVATE -static LINKER:-pie LINKER:--no-dynamic-linker LINKER:-z,text -nostdlib
    ${MINIMUM_MUSL_LIB}/rcrt1.o ${MINIMUM_MUSL_LIB}/crti.o ${crtbeginS_o})
# musl and libgcc in a group, as the compiler driver links them: libgcc's
# helpers may call back into the C library (on 32-bit ARM, a division by
# zero raises SIGFPE through musl's raise).
target_link_libraries(minimum PRIVATE
    -Wl,--start-group ${MINIMUM_MUSL_LIB}/libc.a ${libgcc_a} -Wl,--end-group
    ${crtendS_o} ${MINIMUM_MUSL_LIB}/crtn.o)
