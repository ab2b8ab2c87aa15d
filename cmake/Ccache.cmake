# Rebuilding JUCE's modules dominates build time; ccache makes repeated
# clean builds (CI, sanitizer trees) cheap.
find_program (TESSALOOM_CCACHE ccache)

if (TESSALOOM_CCACHE)
    set (CMAKE_C_COMPILER_LAUNCHER "${TESSALOOM_CCACHE}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${TESSALOOM_CCACHE}")
endif()
