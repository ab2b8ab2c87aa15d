# Sanitizer builds apply to every target, JUCE's modules included, so that
# the instrumented code sees every access.
set (TESSALOOM_SANITIZER "" CACHE STRING "Sanitizer build: empty, 'address' (ASan+UBSan), 'thread' (TSan) or 'fuzzer' (libFuzzer targets, clang)")
set_property (CACHE TESSALOOM_SANITIZER PROPERTY STRINGS "" address thread fuzzer)

if (TESSALOOM_SANITIZER STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (TESSALOOM_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (TESSALOOM_SANITIZER STREQUAL "fuzzer")
    # clang only: every target instrumented for libFuzzer and AddressSanitizer.
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
elseif (NOT TESSALOOM_SANITIZER STREQUAL "")
    message (FATAL_ERROR "Unknown TESSALOOM_SANITIZER '${TESSALOOM_SANITIZER}'")
endif()
