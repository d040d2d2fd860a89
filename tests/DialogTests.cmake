# Tests of the settings dialog and of the plugin's language files. Included from
# tests/CMakeLists.txt.

zindle_windows_path(ZINDLE_LANG_SOURCE_WIN "${CMAKE_SOURCE_DIR}/lang")

zindle_test(language_files_test LanguageFilesTest.cpp)
target_compile_definitions(language_files_test PRIVATE ZINDLE_LANG_SOURCE_DIR="${ZINDLE_LANG_SOURCE_WIN}")

zindle_test(config_dialog_test ConfigDialogTest.cpp)

# The template expansion inside the core, with a stand-in host service.
zindle_test(dialog_template_test DialogTemplateTest.cpp)
target_link_libraries(dialog_template_test PRIVATE zindle_core)

# The settings taking effect on MD files offered and listed.
zindle_test(dialog_effect_test DialogEffectTest.cpp)
