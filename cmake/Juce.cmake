# JUCE comes either from an installed package (Debian's juce-modules-source:
# find_package finds it) or from a JUCE checkout named by TESSALOOM_JUCE_DIR,
# which is how Windows and macOS builds get it.
set (TESSALOOM_JUCE_DIR "" CACHE PATH "Path to a JUCE checkout; empty uses an installed JUCE package")

if (TESSALOOM_JUCE_DIR)
    add_subdirectory ("${TESSALOOM_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package (JUCE CONFIG REQUIRED)
endif()

# The engine library compiles against JUCE's headers only; each final binary
# compiles the JUCE modules it needs exactly once, with one set of flags.
add_library (tessaloom_juce_headers INTERFACE)
target_include_directories (tessaloom_juce_headers SYSTEM INTERFACE
    "$<TARGET_PROPERTY:juce::juce_dsp,INTERFACE_INCLUDE_DIRECTORIES>")
target_compile_definitions (tessaloom_juce_headers INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_formats=1
    JUCE_MODULE_AVAILABLE_juce_dsp=1)
target_compile_features (tessaloom_juce_headers INTERFACE cxx_std_17)

# Settings every target that compiles JUCE modules shares.
add_library (tessaloom_juce_settings INTERFACE)
target_compile_definitions (tessaloom_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_link_libraries (tessaloom_juce_settings INTERFACE
    juce::juce_recommended_config_flags)
# JUCE's headers are treated as system headers so that the strict warnings
# of the project's own files do not apply to them.
target_include_directories (tessaloom_juce_settings SYSTEM INTERFACE
    "$<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>")

# The same for code that draws: the panel's look and the analysis screen.
add_library (tessaloom_juce_gui_headers INTERFACE)
target_link_libraries (tessaloom_juce_gui_headers INTERFACE tessaloom_juce_headers)
target_compile_definitions (tessaloom_juce_gui_headers INTERFACE
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_data_structures=1
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1)
