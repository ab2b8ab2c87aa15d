# The project's own code builds with JUCE's recommended warnings as errors;
# JUCE's module sources compile in the same targets, so the errors are
# attached per source file rather than per target.
function (tessaloom_strict_warnings)
    if (MSVC)
        set (flags /W4 /WX)
    else()
        set (flags -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
                   -Woverloaded-virtual -Wreorder -Wunused -Werror)
    endif()
    set_source_files_properties (${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()
