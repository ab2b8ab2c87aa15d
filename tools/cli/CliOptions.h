#pragma once

#include "engine/EngineSettings.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tsl::cli
{

/** A stem file named on the command line, with the name its track gets. */
struct StemArgument
{
    juce::String path;
    juce::String name;
};

/** Everything the command line asks for. */
struct CliOptions
{
    std::vector<StemArgument> stems;
    bool demo = false;
    bool help = false;
    bool version = false;

    /** The panel's analysis settings; Integration defaults to "Hold" offline. */
    EngineSettings settings = defaultSettings();

    /** Tracks by name or 1-based number; empty: the first eight. */
    juce::StringArray tick;
    /** A track by name or number; empty: FOCUS off. */
    juce::String focus;

    /** Empty: no JSON report. */
    juce::String jsonPath;
    /** 0: never fail on a grade; 2: crowded or worse; 3: masking. */
    int failOnGrade = 0;

    /** Empty: no picture of the screen. */
    juce::String pngPath;
    /** Pixels per panel pixel: 1, or 2 for high-density displays. */
    int pngScale = 2;
    /** The flagged entry selected on the screen, from 1; 0: none. */
    int select = 1;
    /** Whether --select was given: only then is a list too short for it bad input. */
    bool selectGiven = false;

    /** The moment of the song whose analysis is reported, in seconds; below 0: its end. */
    double atSeconds = -1.0;

    /** How often the timeline looks at the song, in seconds. */
    double timelineStepSeconds = 1.0;
    /** Empty: no picture of the timeline. */
    juce::String timelinePngPath;

    static EngineSettings defaultSettings() noexcept;
};

/** Parses the arguments after the program name. Throws CliError for an
    unknown option, a missing or out-of-range value, or a bad combination. */
CliOptions parseCommandLine (const juce::StringArray& arguments);

/** The options and their values, as --help prints them. */
juce::String usageText();

} // namespace tsl::cli
