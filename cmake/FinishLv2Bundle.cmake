# Run after JUCE has written an LV2 bundle's Turtle files (cmake -D bundle=DIR -P ...):
# the plug-in is declared an analyser where hosts read its class (the manifest) and where
# they read the rest, and the maker's web page and e-mail, which this plug-in leaves
# empty, are left out instead of naming the bundle's own file.
foreach (name manifest dsp)
    file (READ "${bundle}/${name}.ttl" turtle)
    string (REPLACE "\ta lv2:Plugin ;\n" "\ta lv2:AnalyserPlugin , lv2:Plugin ;\n" turtle "${turtle}")
    string (REPLACE "\t\tfoaf:homepage <> ;\n" "" turtle "${turtle}")
    string (REPLACE "\t\tfoaf:mbox <> ;\n" "" turtle "${turtle}")

    if (NOT turtle MATCHES "lv2:AnalyserPlugin")
        message (FATAL_ERROR "${bundle}/${name}.ttl does not declare the plug-in's class where JUCE writes it")
    endif()

    file (WRITE "${bundle}/${name}.ttl" "${turtle}")
endforeach()
