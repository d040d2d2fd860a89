# zindle-host.exe as its users run it: a test program that starts the real program under Wine
# on fixture files, the ./zindle wrapper, and the release package.
zindle_windows_path(ZINDLE_HOST_EXE_WIN "${CMAKE_BINARY_DIR}/dist/zindle-host.exe")
zindle_windows_path(ZINDLE_TEST_EDITOR_WIN "${CMAKE_CURRENT_BINARY_DIR}/zindle_test_editor.exe")
zindle_windows_path(ZINDLE_SAMPLE_DIR_WIN "${CMAKE_SOURCE_DIR}/samples/book")

add_executable(zindle_test_editor host/TestEditor.cpp)
target_link_libraries(zindle_test_editor PRIVATE shell32)

zindle_test(host_program_test
  host/HostProgram.cpp
  host/HostBrowseTest.cpp
  host/HostTextsTest.cpp
  host/HostExportTest.cpp
  host/HostConfigTest.cpp
  host/HostSampleTest.cpp
  ${CMAKE_SOURCE_DIR}/host/ZindleHostStreams.cpp
  ${CMAKE_SOURCE_DIR}/host/ZindleHostTerminal.cpp)
target_link_libraries(host_program_test PRIVATE shell32)
target_compile_definitions(host_program_test PRIVATE
  ZINDLE_HOST_EXE="${ZINDLE_HOST_EXE_WIN}"
  ZINDLE_TEST_EDITOR="${ZINDLE_TEST_EDITOR_WIN}"
  ZINDLE_SAMPLE_DIR="${ZINDLE_SAMPLE_DIR_WIN}")
add_dependencies(host_program_test zindle-host zindle_test_editor)

# The wrapper, run from a Unix shell against this build and its Wine prefix.
add_test(NAME zindle_wrapper
  COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/host/WrapperTest.sh" "${CMAKE_SOURCE_DIR}/zindle" "${CMAKE_BINARY_DIR}")
set_tests_properties(zindle_wrapper PROPERTIES TIMEOUT 300)

# The release package holds the plugin folder and the program, each as built.
add_test(NAME release_package
  COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/host/ReleasePackageTest.sh" "${CMAKE_BINARY_DIR}/dist"
          "${PROJECT_VERSION}")
