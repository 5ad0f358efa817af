# The README's main job, run as a person runs it: queue the sample page, see it saved in a book.
add_test(NAME e2e_main_job
  COMMAND ${CMAKE_SOURCE_DIR}/tests/sandbox.sh bash ${CMAKE_SOURCE_DIR}/scripts/main-job)
set_tests_properties(e2e_main_job PROPERTIES LABELS "e2e;offscreen" TIMEOUT 300
  ENVIRONMENT "QBX_PROGRAM_DIR=${QBX_PROGRAM_DIR}"
  PASS_REGULAR_EXPRESSION "main-job: saved article [0-9]+ \"A sample page for Quillbox Express\"")
