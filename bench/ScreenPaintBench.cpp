// One paint of a busy analysis screen: 8 ticked tracks, 28 pairs, 8 flagged
// bands, 241 bands at 1/24 octave, from a real analysis of an 8-track song,
// with FOCUS off and on, and with AUDITION held during a hand drag; into an
// ARGB image at 1x (904 x 476) and at 2x (1808 x 952, a display at 200 %).
// Every paint follows a new analysis, as while a song plays (each level a
// twentieth of a dB away from the last paint's), except in mode 3, which
// repaints an unchanged analysis (a stopped song, or a hover between two
// analyses). The "layers" runs paint the same screen with parts of the
// analysis left out, to show what each part costs.
#include "plugin/ParameterChoices.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/OfflineAnalysis.h"
#include "ui/screen/Screen.h"

#include "LoopedSong.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using tsl::AnalysisSnapshot;

class BenchHost : public tsl::ui::ScreenHost
{
public:
    explicit BenchHost (const AnalysisSnapshot& s) : snapshot (&s) {}
    void copySnapshot (AnalysisSnapshot& destination) const override { destination = *snapshot; }
    bool isTicked (uint64_t owner) const override { return owner >= 1 && owner <= 8; }
    void setTicked (uint64_t, bool) override {}
    bool isAuditionHeld() const override { return auditionHeld; }
    float levelRangeChoice() const override { return 1.0f; }
    float auditionBandChoice() const override { return 1.0f; }
    tsl::EngineSettings engineSettings() const override { return {}; }
    void setAuditionSelection (float, float, uint64_t, uint64_t) override {}

    bool auditionHeld = false;
    const AnalysisSnapshot* snapshot;
};

enum Layers
{
    frameOnly = 0,  // grid, texts, right column with no lists, glass
    withCurves = 1, // + own input and 8 track curves
    withClashes = 2, // + 28 pairs' clash regions and the heat strip
    everything = 3  // + 8 flagged bands: tags and list rows
};

/** What the analyzer shows after 8 s of an 8-track song at 1/24 octave (FINE), all eight ticked. */
const AnalysisSnapshot& analysedSong (bool focus)
{
    static const auto analyse = [] (bool focusOn)
    {
        auto stems = loopedSong (8.0);
        const std::vector<int32_t> ticked { 0, 1, 2, 3, 4, 5, 6, 7 };
        return std::move (tsl::cli::analyseStems (stems, withPrecision (tsl::cli::CliOptions::defaultSettings(), 2), ticked, focusOn).snapshot);
    };
    static const auto pairs = analyse (false);
    static const auto focused = analyse (true);
    return focus ? *focused : *pairs;
}

/** The song's snapshot with parts of it left out. */
std::unique_ptr<AnalysisSnapshot> busySnapshot (bool focus, Layers layers)
{
    auto s = std::make_unique<AnalysisSnapshot> (analysedSong (focus));

    if (layers < everything)
        s->flaggedCount = 0;

    if (layers < withClashes)
    {
        s->pairCount = 0;
        s->focusOn = false;
    }

    if (layers < withCurves)
        s->tickedCount = 0;

    return s;
}

/** The same analysis a step on: every level moved by a twentieth of a dB. */
std::unique_ptr<AnalysisSnapshot> nextStep (const AnalysisSnapshot& s)
{
    auto next = std::make_unique<AnalysisSnapshot> (s);

    for (auto& level : next->ownLevelDb)
        level -= 0.05f;

    for (auto& row : next->slotLevelDb)
        for (auto& level : row)
            level -= 0.05f;

    for (auto& level : next->restLevelDb)
        level -= 0.05f;

    return next;
}

tsl::ui::TrackTable benchTracks()
{
    tsl::ui::TrackTable tracks {};
    const char* names[] = { "Kick", "Bass", "Keys", "Lead Vocal", "Kick 2", "Bass 2", "Keys 2", "Lead Vocal 2" };

    for (int t = 0; t < 8; ++t)
    {
        auto& info = tracks[static_cast<size_t> (t)];
        info.occupied = info.live = true;
        info.ownerUid = static_cast<uint64_t> (t + 1);
        info.name = names[t];
        info.colourIndex = t;
    }

    return tracks;
}

juce::MouseEvent mouseAt (juce::Component& c, float x, float downX, bool dragged)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), { x, 200.0f }, juce::ModifierKeys::leftButtonModifier,
             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), { downX, 200.0f }, juce::Time(), 1, dragged };
}

/** range(0): scale 1 or 2; range(1): 0 FOCUS off, 1 FOCUS on, 2 AUDITION held during a hand drag,
    3 FOCUS off and the analysis unchanged since the last paint; range(2): layers. */
void ScreenPaint (benchmark::State& state)
{
    const auto scale = static_cast<int> (state.range (0));
    const auto mode = state.range (1);
    const auto snapshot = busySnapshot (mode == 1, static_cast<Layers> (state.range (2)));
    const auto stepOn = nextStep (*snapshot);
    BenchHost host (*snapshot);
    tsl::ui::Screen screen (host);
    const auto tracks = benchTracks();
    screen.setSize (904, 476);
    screen.update (tracks);
    screen.selectFlagged (analysedSong (false).flagged[0]);
    screen.mouseMove (mouseAt (screen, 400.0f, 400.0f, false));

    if (mode == 2)
    {
        host.auditionHeld = true;
        screen.mouseDown (mouseAt (screen, 200.0f, 200.0f, false));
        screen.mouseDrag (mouseAt (screen, 350.0f, 200.0f, true));
    }

    juce::Image image (juce::Image::ARGB, 904 * scale, 476 * scale, true);
    state.counters["pairs"] = snapshot->pairCount;
    state.counters["flagged"] = snapshot->flaggedCount;
    state.counters["bands"] = snapshot->bandCount;

    for (auto _ : state)
    {
        if (mode != 3)
            host.snapshot = host.snapshot == snapshot.get() ? stepOn.get() : snapshot.get();

        screen.update (tracks);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
        screen.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
} // namespace

BENCHMARK (ScreenPaint)
    ->ArgNames ({ "scale", "mode", "layers" })
    ->Args ({ 1, 0, everything })->Args ({ 1, 1, everything })->Args ({ 1, 2, everything })->Args ({ 1, 3, everything })
    ->Args ({ 2, 0, everything })->Args ({ 2, 1, everything })->Args ({ 2, 2, everything })->Args ({ 2, 3, everything })
    ->Args ({ 1, 0, frameOnly })->Args ({ 1, 0, withCurves })->Args ({ 1, 0, withClashes })
    ->Args ({ 2, 0, frameOnly })->Args ({ 2, 0, withCurves })->Args ({ 2, 0, withClashes })
    ->Unit (benchmark::kMillisecond);
