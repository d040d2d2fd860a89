# Tests of the MD file as a panel: storage access, the root, category lists, object contents.
# Included from tests/CMakeLists.txt.

add_library(zindle_mdpaneltest STATIC MdPanelTest.cpp PanelWalk.cpp)
target_link_libraries(zindle_mdpaneltest PUBLIC zindle_testsupport)

function(zindle_listing_test name)
  zindle_test(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zindle_mdpaneltest)
endfunction()

zindle_listing_test(root_listing_test RootListingTest.cpp)

# Item building, linked straight against the plugin's core.
zindle_test(panel_items_test PanelItemsTest.cpp)
target_link_libraries(panel_items_test PRIVATE zindle_core)
zindle_listing_test(category_listing_test CategoryListingTest.cpp)
zindle_listing_test(object_listing_test ObjectListingTest.cpp)
zindle_listing_test(walk_test WalkTest.cpp)
zindle_listing_test(bad_metadata_test BadMetadataTest.cpp)
zindle_test(md_builder_test MdBuilderTest.cpp)
