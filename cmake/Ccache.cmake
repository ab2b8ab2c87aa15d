# Rebuilding JUCE's modules dominates build time; ccache makes repeated
# clean builds (CI clones, sanitizer trees) cheap. Paths are hashed relative
# to the source tree, so a fresh clone elsewhere still hits the cache.
find_program (TESSALOOM_CCACHE ccache)

if (TESSALOOM_CCACHE)
    set (launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 "${TESSALOOM_CCACHE}")
    set (CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
