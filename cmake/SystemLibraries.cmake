# Debian's JUCE is built without its bundled zlib, libpng, libjpeg, FLAC and
# Ogg Vorbis code, so the modules that need them are linked to the system's
# libraries here.
# The Windows cross build (MinGW) uses the same Debian JUCE.
set (TESSALOOM_DEBIAN_JUCE OFF)
if (NOT TESSALOOM_JUCE_DIR AND (CMAKE_SYSTEM_NAME STREQUAL "Linux" OR MINGW))
    set (TESSALOOM_DEBIAN_JUCE ON)
endif()

add_library (tessaloom_system_libraries INTERFACE)

if (TESSALOOM_DEBIAN_JUCE AND MINGW)
    # Static MinGW builds (tools/install-windows-deps.sh); zlib last on the link line.
    set (ZLIB_USE_STATIC_LIBS ON)
    find_package (PNG REQUIRED)
    find_package (JPEG REQUIRED)
    find_package (ZLIB REQUIRED)
    target_link_libraries (tessaloom_system_libraries INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
elseif (TESSALOOM_DEBIAN_JUCE)
    find_package (ZLIB REQUIRED)
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)
    target_link_libraries (tessaloom_system_libraries INTERFACE
        PkgConfig::TESSALOOM_IMAGE_LIBS ZLIB::ZLIB)
endif()

# On Linux juce::dsp::FFT's own engine is far slower than FFTW, so FFTW is
# linked at build time; so it is in the MinGW build, which has no IPP here.
# Where it is, the engine calls FFTW itself (TESSALOOM_USE_FFTW). Windows
# (MSVC) and macOS keep JUCE's platform engines.
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (TESSALOOM_FFTW REQUIRED IMPORTED_TARGET fftw3f)
    target_link_libraries (tessaloom_system_libraries INTERFACE PkgConfig::TESSALOOM_FFTW)
    target_compile_definitions (tessaloom_system_libraries INTERFACE JUCE_DSP_USE_STATIC_FFTW=1 TESSALOOM_USE_FFTW=1)
elseif (MINGW AND TESSALOOM_DEBIAN_JUCE)
    find_path (TESSALOOM_FFTW_INCLUDE fftw3.h REQUIRED)
    find_library (TESSALOOM_FFTW_LIBRARY fftw3f REQUIRED)
    target_include_directories (tessaloom_system_libraries SYSTEM INTERFACE "${TESSALOOM_FFTW_INCLUDE}")
    target_link_libraries (tessaloom_system_libraries INTERFACE "${TESSALOOM_FFTW_LIBRARY}")
    target_compile_definitions (tessaloom_system_libraries INTERFACE JUCE_DSP_USE_STATIC_FFTW=1 TESSALOOM_USE_FFTW=1)
endif()

# The plug-in reads no audio files: FLAC and Ogg Vorbis are switched off in it.
add_library (tessaloom_no_audio_codecs INTERFACE)
target_compile_definitions (tessaloom_no_audio_codecs INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

# The command-line analyzer reads stems in FLAC and Ogg Vorbis too: the
# system's libraries with Debian's JUCE on Linux, JUCE's bundled code with a
# JUCE checkout. Debian has no MinGW builds of them: the Windows cross build
# reads WAV and AIFF only.
add_library (tessaloom_audio_codecs INTERFACE)

if (TESSALOOM_DEBIAN_JUCE AND MINGW)
    target_link_libraries (tessaloom_audio_codecs INTERFACE tessaloom_no_audio_codecs)
elseif (TESSALOOM_DEBIAN_JUCE)
    pkg_check_modules (TESSALOOM_CODEC_LIBS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg)
    target_link_libraries (tessaloom_audio_codecs INTERFACE PkgConfig::TESSALOOM_CODEC_LIBS)
    target_compile_definitions (tessaloom_audio_codecs INTERFACE
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0)
else()
    target_compile_definitions (tessaloom_audio_codecs INTERFACE
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1)
endif()
