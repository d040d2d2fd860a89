# Panel navigation and the panel's description, through the plugin's exports.
# Included from tests/CMakeLists.txt.

zindle_test(navigation_test NavigationTest.cpp)
