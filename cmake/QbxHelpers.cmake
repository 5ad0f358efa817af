# Helpers shared by every folder of the build.

# qbx_deliverable_library(target FILE_NAME "QuillboxAPI.DLL" [SUBDIR chm])
# Gives a shared library the exact file name the system expects, in the program folder.
function(qbx_deliverable_library target)
  cmake_parse_arguments(ARG "" "FILE_NAME;SUBDIR" "" ${ARGN})
  get_filename_component(stem "${ARG_FILE_NAME}" NAME_WLE)
  get_filename_component(ext "${ARG_FILE_NAME}" LAST_EXT)
  set(dir ${QBX_PROGRAM_DIR})
  if(ARG_SUBDIR)
    set(dir ${QBX_PROGRAM_DIR}/${ARG_SUBDIR})
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${stem}" SUFFIX "${ext}"
    LIBRARY_OUTPUT_DIRECTORY ${dir})
endfunction()

# qbx_deliverable_program(target FILE_NAME "Taskdock.exe")
function(qbx_deliverable_program target)
  cmake_parse_arguments(ARG "" "FILE_NAME" "" ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_FILE_NAME}"
    RUNTIME_OUTPUT_DIRECTORY ${QBX_PROGRAM_DIR})
endfunction()

# qbx_add_test(name SOURCES a.cpp ... LIBS lib ... [LABELS plain|offscreen|xvfb|e2e ...] [TIMEOUT s])
# Builds a GoogleTest executable under build/tests and registers it with CTest. Every test runs
# through tests/sandbox.sh, which gives it a fresh HOME, XDG folders, TMPDIR and runtime folder.
function(qbx_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QBX_PROGRAM_DIR="${QBX_PROGRAM_DIR}"
    QBX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QBX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT ARG_LABELS)
    set(ARG_LABELS plain)
  endif()
  set(wrapper_args)
  if("xvfb" IN_LIST ARG_LABELS)
    set(wrapper_args --xvfb)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/sandbox.sh ${wrapper_args} $<TARGET_FILE:${name}>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QBX_PROGRAM_DIR=${QBX_PROGRAM_DIR}")
endfunction()

# qbx_check_every_folder_joined(dir [skipped folder names...])
# Every folder below `dir` that has a CMakeLists.txt must be named by an add_subdirectory of its
# parent: a folder added without its line (a merge that brought the folder but not the line, say)
# stops the configuration instead of silently building without it.
# Folders named after `dir` (e.g. tests when they are not built) are not looked at.
function(qbx_check_every_folder_joined dir)
  get_property(joined DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
  list(TRANSFORM ARGN PREPEND ${dir}/ OUTPUT_VARIABLE skipped)
  foreach(entry IN LISTS entries)
    if(entry IN_LIST skipped)
      continue()
    endif()
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      if(NOT entry IN_LIST joined)
        message(FATAL_ERROR "${entry} has a CMakeLists.txt but ${dir}/CMakeLists.txt does not "
                            "name it: add add_subdirectory() for it")
      endif()
      qbx_check_every_folder_joined(${entry})
    endif()
  endforeach()
endfunction()
