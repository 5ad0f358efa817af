# End-to-end tests of the runner, Fetchling and Linkpost with the real Taskdock, included from
# this folder's CMakeLists.txt.
add_library(e2e_runner_support STATIC runner_e2e_support.cpp runner_e2e_support.h)
target_link_libraries(e2e_runner_support PUBLIC
  e2e_taskdock_process quillbox_book_store platform_profile Qt6::Core)

set(QBX_RUNNER_E2E_PROGRAMS Taskdock fetchling linkpost QuillboxSaver quillbox_register QuillboxAPI
  platformctl)

qbx_add_test(e2e_runner_tests SOURCES e2e_test_main.cpp runner_e2e_test.cpp
  LIBS e2e_runner_support qbx_local_http_server LABELS e2e offscreen)
add_dependencies(e2e_runner_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_runner_kill_tests SOURCES e2e_test_main.cpp runner_kill_e2e_test.cpp
  LIBS e2e_runner_support fetchling_test_fixture qbx_local_http_server platform_windows
  LABELS e2e offscreen TIMEOUT 400)
add_dependencies(e2e_runner_kill_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_linkpost_tests SOURCES e2e_test_main.cpp linkpost_e2e_test.cpp
  LIBS e2e_runner_support platform_registry platform_windows LABELS e2e offscreen)
add_dependencies(e2e_linkpost_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_queue_survives_tests SOURCES e2e_test_main.cpp queue_survives_e2e_test.cpp
  LIBS e2e_runner_support qbx_local_http_server platform_windows LABELS e2e offscreen)
add_dependencies(e2e_queue_survives_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_fetch_outcome_tests SOURCES e2e_test_main.cpp fetch_outcome_e2e_test.cpp
  LIBS e2e_runner_support fetchling_test_fixture shared_capture_settings
  LABELS e2e offscreen TIMEOUT 400)
add_dependencies(e2e_fetch_outcome_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_failure_report_tests SOURCES e2e_test_main.cpp failure_report_e2e_test.cpp
  LIBS e2e_runner_support qbx_local_http_server platform_windows LABELS e2e offscreen)
add_dependencies(e2e_failure_report_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_runner_time_limit_tests SOURCES e2e_test_main.cpp runner_time_limit_e2e_test.cpp
  LIBS e2e_runner_support qbx_local_http_server LABELS e2e offscreen TIMEOUT 400)
add_dependencies(e2e_runner_time_limit_tests ${QBX_RUNNER_E2E_PROGRAMS})

qbx_add_test(e2e_task_dialog_x11_tests SOURCES e2e_test_main.cpp task_dialog_x11_test.cpp
  LIBS e2e_runner_support qbx_local_http_server shared_capture_task_file platform_profile
  LABELS e2e xvfb)
add_dependencies(e2e_task_dialog_x11_tests ${QBX_RUNNER_E2E_PROGRAMS})
