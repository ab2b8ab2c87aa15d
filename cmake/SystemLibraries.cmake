# Debian's JUCE is built without its bundled zlib, libpng, libjpeg, FLAC and
# Ogg Vorbis code, so the modules that need them are linked to the system's
# libraries here. The plug-in reads no audio files: FLAC and Ogg Vorbis are
# switched off in it rather than linked.
add_library (tessaloom_system_libraries INTERFACE)

if (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TESSALOOM_JUCE_DIR)
    find_package (ZLIB REQUIRED)
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
    target_link_libraries (tessaloom_system_libraries INTERFACE
        PkgConfig::TESSALOOM_IMAGE_LIBS ZLIB::ZLIB)
endif()

target_compile_definitions (tessaloom_system_libraries INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# On Linux juce::dsp::FFT's own engine is far slower than FFTW, so FFTW is
# linked at build time; Windows and macOS keep JUCE's platform engines.
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_FFTW REQUIRED IMPORTED_TARGET fftw3f)
    target_link_libraries (tessaloom_system_libraries INTERFACE PkgConfig::TESSALOOM_FFTW)
    target_compile_definitions (tessaloom_system_libraries INTERFACE JUCE_DSP_USE_STATIC_FFTW=1)
endif()
