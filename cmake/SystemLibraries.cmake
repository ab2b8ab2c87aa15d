# Debian's JUCE is built without its bundled zlib, libpng, libjpeg, FLAC and
# Ogg Vorbis code, so the modules that need them are linked to the system's
# libraries here.
set (TESSALOOM_DEBIAN_JUCE OFF)
if (CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TESSALOOM_JUCE_DIR)
    set (TESSALOOM_DEBIAN_JUCE ON)
endif()

add_library (tessaloom_system_libraries INTERFACE)

if (TESSALOOM_DEBIAN_JUCE)
    find_package (ZLIB REQUIRED)
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
    target_link_libraries (tessaloom_system_libraries INTERFACE
        PkgConfig::TESSALOOM_IMAGE_LIBS ZLIB::ZLIB)
endif()

# On Linux juce::dsp::FFT's own engine is far slower than FFTW, so FFTW is
# linked at build time; Windows and macOS keep JUCE's platform engines.
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_FFTW REQUIRED IMPORTED_TARGET fftw3f)
    target_link_libraries (tessaloom_system_libraries INTERFACE PkgConfig::TESSALOOM_FFTW)
    target_compile_definitions (tessaloom_system_libraries INTERFACE JUCE_DSP_USE_STATIC_FFTW=1)
endif()

# The plug-in reads no audio files: FLAC and Ogg Vorbis are switched off in it.
add_library (tessaloom_no_audio_codecs INTERFACE)
target_compile_definitions (tessaloom_no_audio_codecs INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# The command-line analyzer reads stems in FLAC and Ogg Vorbis too: the
# system's libraries with Debian's JUCE, JUCE's bundled code otherwise.
add_library (tessaloom_audio_codecs INTERFACE)
target_compile_definitions (tessaloom_audio_codecs INTERFACE
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1)

if (TESSALOOM_DEBIAN_JUCE)
    pkg_check_modules (TESSALOOM_CODEC_LIBS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
    target_link_libraries (tessaloom_audio_codecs INTERFACE PkgConfig::TESSALOOM_CODEC_LIBS)
    target_compile_definitions (tessaloom_audio_codecs INTERFACE
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0)
endif()
