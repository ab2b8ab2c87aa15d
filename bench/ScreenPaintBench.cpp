// A busy analysis screen: 8 ticked tracks, 28 pairs, 8 flagged bands, 241
// bands at 1/24 octave, from a real analysis of an 8-track song, with FOCUS
// off and on, and with AUDITION held during a hand drag. Every drawing
// follows a new analysis, as while a song plays: each level a twentieth of a
// dB away from the last one's (the worst case for the graph, nothing else
// changes), or (mode 3) four consecutive publications of the same song, 30 ms
// apart, in turn, in which the flagged list and the matrix change too; or
// (mode 4) the SONG view of a three-minute song map of that mix, its play
// head a tenth of a second on at each drawing and the map a step longer at
// every tenth (three times as often as while a song plays).
//
// ScreenPaint: one paint of the whole screen into an ARGB image at 1x
// (904 x 476) and 2x (1808 x 952, a display at 200 %); the "layers" runs
// paint the same screen with parts of the analysis left out, to show what
// each part costs. ScreenFrameDrawing: the screen's own thread drawing a new
// analysis into a frame, from the request to the finished frame, each frame
// taken by a paint; its counters set the drawing against one paint of the
// same state in the same run.
// ScreenFrameComposition: the message thread's paint once that frame is
// ready, into an RGB image as a window's. ScreenHoverMove: a mouse move over
// the graph, with the paint of the hover readout's old and new places.
#include "plugin/AnalysisSettings.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/OfflineAnalysis.h"
#include "ui/screen/Screen.h"
#include "ui/screen/ScreenPainter.h"

#include "LoopedSong.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    int linkGroup() const override { return 0; }
    void setAuditionSelection (float, float, uint64_t, uint64_t) override {}
    std::shared_ptr<const tsl::SongMap> songMap() const override { return song; }
    double playHeadSeconds() const override { return playHead; }

    bool auditionHeld = false;
    const AnalysisSnapshot* snapshot;
    std::shared_ptr<const tsl::SongMap> song;
    double playHead = -1.0;
};

/** Three minutes of song: each band's grade as the analysis ends it, give or take one step to
    step, and the flagged list in two steps of three. */
std::shared_ptr<tsl::SongMap> songOf (const AnalysisSnapshot& analysis, int steps)
{
    auto map = std::make_shared<tsl::SongMap>();
    map->bandCount = analysis.bandCount;

    for (int32_t i = 0; i < steps; ++i)
    {
        tsl::SongStep step;
        step.index = i;

        for (size_t b = 0; b < static_cast<size_t> (analysis.bandCount); ++b)
            step.worstGrade[b] = static_cast<uint8_t> ((b / 8 + static_cast<size_t> (i)) % 4);

        if (i % 3 != 0)
        {
            step.flaggedCount = static_cast<uint8_t> (analysis.flaggedCount);

            for (size_t k = 0; k < step.flaggedCount; ++k)
            {
                const auto& f = analysis.flagged[k];
                step.flagged[k] = { static_cast<uint64_t> (f.maskedSlot + 1), f.maskerSlot < 0 ? 0u : static_cast<uint64_t> (f.maskerSlot + 1),
                                    static_cast<int16_t> (f.firstBand), static_cast<int16_t> (f.lastBand), static_cast<uint8_t> (f.grade) };
            }
        }

        map->record (step);
    }

    return map;
}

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

/** What the analyzer publishes of the same song at 8 s and at the three publications after it. */
const std::vector<std::unique_ptr<AnalysisSnapshot>>& consecutivePublications()
{
    static const auto publications = []
    {
        std::vector<std::unique_ptr<AnalysisSnapshot>> list;
        const std::vector<int32_t> ticked { 0, 1, 2, 3, 4, 5, 6, 7 };

        for (int k = 0; k < 4; ++k)
        {
            auto stems = loopedSong (9.0);
            list.push_back (std::move (tsl::cli::analyseStems (stems, withPrecision (tsl::cli::CliOptions::defaultSettings(), 2), ticked, false, {}, 1,
                                                               8.0 + 0.03 * k).snapshot));
        }

        return list;
    }();

    return publications;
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

/** A screen showing the song, its first flagged band selected and the mouse over the graph. */
struct BusyScreen
{
    /** mode: 0 FOCUS off, 1 FOCUS on, 2 AUDITION held during a hand drag, 3 consecutive publications, 4 the SONG view. */
    BusyScreen (int64_t mode, Layers layers, bool offThread)
        : snapshot (busySnapshot (mode == 1, layers)), stepOn (nextStep (*snapshot)),
          host (mode == 3 ? *consecutivePublications().back() : *snapshot), realPublications (mode == 3), song (mode == 4)
    {
        if (song)
        {
            host.song = songOf (*snapshot, 180);
            host.playHead = 60.0;
            screen.setSongView (true);
        }

        screen.setSize (904, 476);
        screen.setDrawnOffThread (offThread);
        screen.update (tracks);
        screen.selectFlagged (analysedSong (false).flagged[0]);
        screen.mouseMove (mouseAt (screen, 400.0f, 400.0f, false));

        if (mode == 2)
        {
            host.auditionHeld = true;
            screen.mouseDown (mouseAt (screen, 200.0f, 200.0f, false));
            screen.mouseDrag (mouseAt (screen, 350.0f, 200.0f, true));
        }
    }

    /** The next analysis, as the panel's tick hands it over. */
    void nextAnalysis()
    {
        if (realPublications)
            host.snapshot = consecutivePublications()[static_cast<size_t> (published++ % 4)].get();
        else
            host.snapshot = host.snapshot == snapshot.get() ? stepOn.get() : snapshot.get();

        if (song)
        {
            host.playHead += 0.1;

            if (++published % 10 == 0)
                host.song = songOf (*snapshot, 180 + published / 10);
        }

        screen.update (tracks);
    }

    void paint (juce::Image& image, float scale, const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        screen.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }

    const std::unique_ptr<AnalysisSnapshot> snapshot, stepOn;
    BenchHost host;
    const bool realPublications, song;
    int published = 0;
    const tsl::ui::TrackTable tracks = benchTracks();
    tsl::ui::Screen screen { host };
};

juce::Image imageFor (juce::Image::PixelFormat format, float scale)
{
    return { format, juce::roundToInt (904.0f * scale), juce::roundToInt (476.0f * scale), true };
}

/** range(0): scale in percent; range(1): mode (see BusyScreen); range(2): layers. */
void ScreenPaint (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    BusyScreen busy (state.range (1), static_cast<Layers> (state.range (2)), false);
    auto image = imageFor (juce::Image::ARGB, scale);
    state.counters["pairs"] = busy.snapshot->pairCount;
    state.counters["flagged"] = busy.snapshot->flaggedCount;
    state.counters["bands"] = busy.snapshot->bandCount;

    for (auto _ : state)
    {
        busy.nextAnalysis();
        busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    }
}

/** The median time of one paint of the whole screen on the message thread, as JUCE draws it. */
double onePaintMs (int64_t mode, float scale)
{
    BusyScreen direct (mode, everything, false);
    auto image = imageFor (juce::Image::ARGB, scale);
    std::vector<double> times;

    for (int i = 0; i < 15; ++i)
    {
        direct.nextAnalysis();
        const auto start = juce::Time::getHighResolutionTicks();
        direct.paint (image, scale, juce::Rectangle<int> (904, 476));
        times.push_back (1000.0 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start));
    }

    std::nth_element (times.begin(), times.begin() + 7, times.end());
    return times[7];
}

/** range(0): scale in percent; range(1): mode. Real time: the drawing is on another thread. Each
    frame is taken by a paint, as a window's, so that the thread draws the next. */
void ScreenFrameDrawing (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    BusyScreen busy (state.range (1), everything, true);
    auto image = imageFor (juce::Image::RGB, scale);
    // The first frame at a scale also resamples the glass and draws the hatching once; not timed.
    busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    busy.screen.waitForFrame();
    busy.paint (image, scale, juce::Rectangle<int> (904, 476));

    const auto framesBefore = busy.screen.framesDrawnOffThread();
    const auto secondsBefore = busy.screen.secondsDrawingOffThread();

    for (auto _ : state)
    {
        busy.nextAnalysis();
        busy.screen.waitForFrame();
        busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    }

    // The drawing alone, on the screen's thread, without the hand-over and the wait, and
    // against one paint of the same state as JUCE draws it, timed in the same run.
    const auto frames = static_cast<double> (busy.screen.framesDrawnOffThread() - framesBefore);
    const auto drawingMs = frames > 0.0 ? 1000.0 * (busy.screen.secondsDrawingOffThread() - secondsBefore) / frames : 0.0;
    const auto paintMs = onePaintMs (state.range (1), scale);
    state.counters["drawingMs"] = drawingMs;
    state.counters["onePaintMs"] = paintMs;
    state.counters["ofOnePaint"] = paintMs > 0.0 ? drawingMs / paintMs : 0.0;
    state.counters["imagesMB"] = static_cast<double> (busy.screen.bytesOfImages()) / 1.0e6;
}

/** range(0): scale in percent; range(1): mode. */
void ScreenFrameComposition (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    BusyScreen busy (state.range (1), everything, true);
    auto image = imageFor (juce::Image::RGB, scale);
    busy.paint (image, scale, juce::Rectangle<int> (904, 476));

    for (auto _ : state)
    {
        state.PauseTiming();
        busy.nextAnalysis();
        busy.screen.waitForFrame();
        state.ResumeTiming();
        busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    }

    state.counters["composed"] = busy.screen.showedFrame() ? 1 : 0;
}

/** range(0): scale in percent. The mouse steps across the graph and back. */
void ScreenHoverMove (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    BusyScreen busy (0, everything, true);
    auto image = imageFor (juce::Image::RGB, scale);
    busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    busy.screen.waitForFrame();
    busy.paint (image, scale, juce::Rectangle<int> (904, 476));
    float x = 100.0f, step = 3.0f;

    for (auto _ : state)
    {
        // What the move invalidates: the readout where it was and where it goes.
        juce::RectangleList<int> area;
        const auto addOverlay = [&]
        {
            for (const auto& r : tsl::ui::ScreenPainter::overlayArea (busy.screen.state()))
                area.add (r.getSmallestIntegerContainer().expanded (2));
        };

        addOverlay();
        x += step;
        step = x > 600.0f || x < 100.0f ? -step : step;
        busy.screen.mouseMove (mouseAt (busy.screen, x, x, false));
        addOverlay();
        busy.paint (image, scale, area);
    }

    state.counters["composed"] = busy.screen.showedFrame() ? 1 : 0;
}
} // namespace

BENCHMARK (ScreenPaint)
    ->ArgNames ({ "percent", "mode", "layers" })
    ->Args ({ 100, 0, everything })->Args ({ 100, 1, everything })->Args ({ 100, 2, everything })
    ->Args ({ 200, 0, everything })->Args ({ 200, 1, everything })->Args ({ 200, 2, everything })
    ->Args ({ 100, 0, frameOnly })->Args ({ 100, 0, withCurves })->Args ({ 100, 0, withClashes })
    ->Args ({ 200, 0, frameOnly })->Args ({ 200, 0, withCurves })->Args ({ 200, 0, withClashes })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (ScreenFrameDrawing)
    ->ArgNames ({ "percent", "mode" })
    ->Args ({ 100, 0 })->Args ({ 150, 0 })->Args ({ 200, 0 })->Args ({ 100, 1 })->Args ({ 200, 1 })
    ->Args ({ 100, 3 })->Args ({ 150, 3 })->Args ({ 200, 3 })
    ->Args ({ 100, 4 })->Args ({ 150, 4 })->Args ({ 200, 4 })
    ->UseRealTime()->Unit (benchmark::kMillisecond);

BENCHMARK (ScreenFrameComposition)
    ->ArgNames ({ "percent", "mode" })
    ->Args ({ 100, 0 })->Args ({ 150, 0 })->Args ({ 200, 0 })->Args ({ 80, 0 })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (ScreenHoverMove)->ArgName ("percent")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
