# Tests of the plugin's spine: its image and exports, its start-up, the acceptance of a file,
# the settings and the library bridge. Included from tests/CMakeLists.txt.

# Stand-ins for the zip and unzip libraries, copied by the tests under the names ZIPDLL.LIB and
# UNZDLL.LIB: complete, without the Exec entry points, without the version entry points.
function(zindle_fakezip target)
  add_library(${target} SHARED fakezip/FakeZip.cpp)
  target_compile_definitions(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/implib")
  target_link_options(${target} PRIVATE -Wl,--kill-at)
endfunction()
zindle_fakezip(fakezip)
zindle_fakezip(fakezip_noexec FAKEZIP_NO_EXEC)
zindle_fakezip(fakezip_noversion FAKEZIP_NO_VERSION)

add_library(zindle_spinefixture STATIC SpineFixture.cpp)
target_link_libraries(zindle_spinefixture PUBLIC zindle_testsupport)
add_dependencies(zindle_spinefixture fakezip fakezip_noexec fakezip_noversion)

# The DLL as a file: run on this machine, not under Wine.
add_test(NAME ZindleDll.IsAPE32DllImportingOnlySystemDllsWithTheTwelveExports
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/CheckDllImage.sh" "${CMAKE_OBJDUMP}" "$<TARGET_FILE:Zindle>")

# The DLL driven through its exports.
zindle_test(spine_dll_test SpineStartupTest.cpp SpineOfferTest.cpp SpineSettingsTest.cpp)
target_link_libraries(spine_dll_test PRIVATE zindle_spinefixture)

# The spine's routines on the plugin's core.
zindle_test(spine_core_test InfoZipTest.cpp InstanceTest.cpp SettingsRoutinesTest.cpp)
target_link_libraries(spine_core_test PRIVATE zindle_spinefixture zindle_core)
