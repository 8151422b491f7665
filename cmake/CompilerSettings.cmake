# Warnings, ccache and sanitizers shared by every target of the project.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths are hashed relative to the checkout, so a fresh clone in another
  # folder (a CI run) still finds the objects an earlier one compiled. The
  # sloppiness lets ccache cache files compiled with precompiled headers.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
endif()

# Designated initializers that leave the remaining members to their defaults
# are how records are written here; -Wextra would warn of each of them.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# Unity build: the files of a target are compiled together, one compiler run
# per folder, so the precompiled headers are loaded, and the templates every
# file uses (Qt containers, coroutine frames) are instantiated and described in
# debug information, once per folder instead of once per file. A name local to
# a file (in an anonymous namespace) must therefore be unique in its folder.
# Reports of the compiler and of the sanitizers still name each file and line.
# Configure with -DLOOMVALE_UNITY_BUILD=OFF to compile every file on its own
# (together with -DLOOMVALE_PRECOMPILE_HEADERS=OFF, it checks that each file
# includes what it uses and leans on nothing a neighbour declares).
option(LOOMVALE_UNITY_BUILD "Compile the files of each folder together" ON)
set(CMAKE_UNITY_BUILD ${LOOMVALE_UNITY_BUILD})
if(LOOMVALE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes each file of a batch for a header and warns of every type built
  # on a type of its anonymous namespace, which in a .cpp file is no fault.
  add_compile_options(-Wno-subobject-linkage)
endif()
# A test program, the test harness and the stand-in cloud are compiled whole.
set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)

# loomvale_unity_by_folder(<target>): <target>, built from several folders, is
# compiled one folder at a time.
function(loomvale_unity_by_folder target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      cmake_path(GET source PARENT_PATH folder)
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${target_dir})
      string(REPLACE "/" "_" group "${folder}")
      set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# lld links the test programs, each holding the whole program library, in a
# fraction of the time and memory GNU ld needs.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld LOOMVALE_HAVE_LLD)
if(LOOMVALE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(LOOMVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all the sanitizers' reports need (function, file, line);
  # full debug information made the objects and the test programs several
  # times larger and their linking the slowest part of the build.
  add_compile_options(-g1)
endif()
