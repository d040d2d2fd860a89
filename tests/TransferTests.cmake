# Tests of module text transfer (envelope, zip and unzip calls, editing) and of our zip and unzip libraries.
# Included from tests/CMakeLists.txt.

# The check library: copied by the tests under the names ZIPDLL.LIB and UNZDLL.LIB.
add_library(checkzip SHARED checkzip/CheckZip.cpp checkzip/CheckZip.def)
set_target_properties(checkzip PROPERTIES
  PREFIX ""
  OUTPUT_NAME checkzip
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
  ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/implib")
target_link_options(checkzip PRIVATE -Wl,--enable-stdcall-fixup)

# zindle_transfer_test(name source...): a test program that also links the plugin's core and
# the zip format code, and needs both of our libraries installed.
function(zindle_transfer_test name)
  zindle_test(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zindle_core zipformat)
  add_dependencies(${name} checkzip zipdll unzdll)
endfunction()

zindle_transfer_test(zip_calls_test ZipCallsTest.cpp)
zindle_transfer_test(zip_envelope_test ZipEnvelopeTest.cpp)
zindle_transfer_test(zip_libs_test ZipLibsTest.cpp)
zindle_transfer_test(stream_text_test StreamTextTest.cpp)

# F4 and save through the exports, on fixtures and on the real samples.
zindle_transfer_test(editing_test EditingTest.cpp)
target_link_libraries(editing_test PRIVATE zindle_mdpaneltest)
zindle_transfer_test(editing_core_test EditingCoreTest.cpp)

# A host that ends abruptly right after a save, for the save's durability.
add_executable(editing_abrupt_end EditingAbruptEnd.cpp)
target_link_libraries(editing_abrupt_end PRIVATE zindle_core zindle_testsupport)
add_dependencies(editing_abrupt_end zipdll unzdll)
add_dependencies(editing_core_test editing_abrupt_end)
