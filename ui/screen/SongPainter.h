#pragma once

#include "engine/AnalysisSnapshot.h"
#include "engine/SongMap.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace tsl::ui
{

/** One lane of a song's picture: a clash of the flagged list and where in the song it was flagged. */
struct SongLane
{
    juce::String caption;
    int grade = 0;
    std::vector<std::pair<double, double>> spans;
    /** False before any of the song was heard: a dark lane then says nothing. */
    bool heard = true;
};

/**
    Draws a song map: the song across, each band's worst grade per step in
    the screen's grade colours on the screen's frequency axis, m:ss marks,
    and a lane per flagged clash lit where it was flagged. The command
    line's timeline picture and the screen's SONG view are both drawn by it.

    Keeps the bands over time as pixels at the last size and scale, made
    again only when the map or the song's length changes. [one thread]
*/
class SongPainter
{
public:
    /** The bands over time, pixel by pixel at the graphics' own scale. */
    void drawGrid (juce::Graphics&, juce::Rectangle<float> grid, const SongMap&, const AnalysisSnapshot& bands, double songSeconds);

    /** The frequency axis's labels, right-aligned before `labelsRight`, and its lines across the grid. */
    static void drawFrequencyAxis (juce::Graphics&, juce::Rectangle<float> grid, float labelsRight, const juce::Font&);

    /** m:ss marks under the grid. */
    static void drawTimeMarks (juce::Graphics&, juce::Rectangle<float> grid, double songSeconds, const juce::Font&);

    /** A lane and its caption; a clash the moving window never flagged says why instead of staying dark. */
    static void drawLane (juce::Graphics&, juce::Rectangle<float> lane, juce::Rectangle<float> caption, const SongLane&, double songSeconds, double windowSeconds,
                          const juce::Font&);

    /** The grade colours and their names, from the top-left corner given; returns the width drawn. */
    static float drawGradeKey (juce::Graphics&, juce::Point<float> topLeft, const juce::Font&);

    /** Where the song's time lies across the grid. */
    static float xOf (juce::Rectangle<float> grid, double seconds, double songSeconds) noexcept;

    /** How much of the song a picture spans: past the map's end and the play head, to a whole mark. */
    static double shownSeconds (const SongMap&, double playHeadSeconds) noexcept;

    /** The words of a lane never flagged. */
    static juce::String neverFlaggedText (double windowSeconds);

    size_t bytesOfImages() const noexcept;

private:
    juce::Image gridPixels;
    const SongMap* gridMap = nullptr;
    uint64_t gridVersion = 0;
    double gridSeconds = 0.0;
    int gridBands = 0;
};

} // namespace tsl::ui
