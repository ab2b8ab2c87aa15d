# The project's own code builds with strict warnings, as errors where CI asks
# (TESSALOOM_WARNINGS_AS_ERRORS, on in the presets), so that a newer compiler
# on a user's machine warns without failing. JUCE's module sources compile in
# the same targets, so the flags are attached per source file, not per target.
function (tessaloom_strict_warnings)
    if (MSVC)
        set (flags /W4)
        set (asErrors /WX)
    else()
        set (flags -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
                   -Woverloaded-virtual -Wreorder -Wunused)
        set (asErrors -Werror)
    endif()

    if (TESSALOOM_WARNINGS_AS_ERRORS)
        list (APPEND flags ${asErrors})
    endif()

    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()
