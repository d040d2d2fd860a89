# The metadata scanner alone: pure code over bytes, linked with nothing of the plugin but it.
# Included from tests/CMakeLists.txt.

add_executable(scanner_test ScannerTest.cpp)
target_link_libraries(scanner_test PRIVATE zindle_scanner GTest::gtest_main)
gtest_discover_tests(scanner_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 300)
