// What one refresh tick of the analyzer face with sixteen live taps costs
// the host's message thread: the panel's timer work (track table, rows, the
// screen's copy of the analysis, handed to the screen's own thread) and the
// paint of what that tick invalidates: the screen's area, composed from the
// frame the screen's thread drew, with the panel behind it since the screen
// is not opaque, and the sixteen track strips, whose levels move on every
// tick. Every tick brings a new analysis, as the busiest ticks of a playing
// song do (the analysis is published every 30 ms or more, the panel
// refreshes every 33 ms). The wait for the frame is not counted: the message
// thread does other work meanwhile. At 1x, 1.5x and 2x (displays at 100, 150
// and 200 %).
#include "tools/harness/MixThroughTaps.h"
#include "ui/TessaloomEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
// A hop of the analysis at STANDARD. Two go by per tick, so that every tick
// brings a new analysis (one is published at most every 30 ms of audio).
constexpr int kBlock = 1200;
constexpr int kHopsPerTick = 2;

void PanelRefreshTick (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    MixThroughTaps mix (kRate, kBlock);
    // Levels that move on every hop, as a playing song's do; steady ones would leave
    // the graph still, and the screen would copy it instead of drawing it.
    juce::Random levels (1);
    float gain = 1.0f;

    for (int t = 0; t < 16; ++t)
    {
        juce::AudioBuffer<float> tone (2, kBlock);

        for (int i = 0; i < kBlock; ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.3f * std::sin (static_cast<float> (i) * 0.02f * static_cast<float> (t + 1))
                                          + 0.1f * std::sin (static_cast<float> (i) * 0.13f * static_cast<float> (t % 4 + 1)));

        auto& tap = mix.addTap ([tone, &gain] (juce::AudioBuffer<float>& block, int64_t)
        {
            block.makeCopyOf (tone, true);
            block.applyGain (gain);
        });
        tap.setTrackName ("Track " + juce::String (t + 1), true);
        tap.setColour (t);
    }

    // The analyzer is stepped by the mix, one hop per block, instead of by its own thread.
    auto& analyzer = mix.getAnalyzer();
    analyzer.runHop();

    for (int t = 0; t < 8; ++t)
        analyzer.setTicked (mix.getTap (t).getUid(), true);

    tsl::ui::TessaloomEditor editor (analyzer);
    auto& panel = editor.getPanel();
    panel.setTransform ({});
    panel.getScreen().setDrawnOffThread (true);
    editor.setSize (panel.getWidth(), panel.getHeight());

    juce::RectangleList<int> invalidated (panel.getScreen().getBounds());
    for (int row = 0; row < 16; ++row)
        invalidated.add (panel.getTrackStrip (row).getBounds());

    juce::Image image (juce::Image::RGB, juce::roundToInt (static_cast<float> (editor.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (editor.getHeight()) * scale), true);

    for (auto _ : state)
    {
        state.PauseTiming();

        for (int hop = 0; hop < kHopsPerTick; ++hop)
        {
            gain = 0.2f + 0.8f * levels.nextFloat();
            mix.playBlocks (1);
        }

        state.ResumeTiming();
        panel.refresh();
        state.PauseTiming();
        panel.getScreen().waitForFrame();
        state.ResumeTiming();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (invalidated);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

/** range(0): scale in percent; range(1): the Time Resolution (1: 25 ms, the default; 3: 6 ms);
    range(2): 1 for a silent mix. The same sixteen taps, eight ticked, played at the pace of real
    time for 3 s after 1 s to settle, the panel refreshed every 33 ms and each frame taken by the
    next paint, as a window's. Counters: frames drawn a second, the share of a core the screen's
    thread spent drawing them, and the message thread's median refresh tick. */
void ScreenAtItsPace (benchmark::State& state)
{
    const auto scale = static_cast<float> (state.range (0)) / 100.0f;
    const auto rateIndex = static_cast<int> (state.range (1));
    const bool silent = state.range (2) != 0;
    const int hop = juce::roundToInt (kRate * (rateIndex == 3 ? 0.006 : 0.025));
    MixThroughTaps mix (kRate, hop);
    juce::Random levels (1);
    float gain = silent ? 0.0f : 1.0f;

    for (int t = 0; t < 16; ++t)
    {
        auto& tap = mix.addTap ([t, &gain] (juce::AudioBuffer<float>& block, int64_t position)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto n = static_cast<float> (position + i);
                const auto x = gain * (0.3f * std::sin (n * 0.02f * static_cast<float> (t + 1)) + 0.1f * std::sin (n * 0.13f * static_cast<float> (t % 4 + 1)));
                block.setSample (0, i, x);
                block.setSample (1, i, x);
            }
        });
        tap.setTrackName ("Track " + juce::String (t + 1), true);
        tap.setColour (t);
    }

    auto& analyzer = mix.getAnalyzer();
    analyzer.setParamPlain ("rate", static_cast<float> (rateIndex));
    analyzer.runHop();

    for (int t = 0; t < 8; ++t)
        analyzer.setTicked (mix.getTap (t).getUid(), true);

    tsl::ui::TessaloomEditor editor (analyzer);
    auto& panel = editor.getPanel();
    auto& screen = panel.getScreen();
    panel.setTransform ({});
    screen.setDrawnOffThread (true);
    editor.setSize (panel.getWidth(), panel.getHeight());
    juce::Image image (juce::Image::RGB, juce::roundToInt (static_cast<float> (editor.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (editor.getHeight()) * scale), true);

    const auto hopSeconds = static_cast<double> (hop) / kRate;
    std::vector<double> ticks;
    int64_t framesAtStart = 0;
    double drawingAtStart = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double played = 0.0, nextTick = 0.0;

        for (double now = 0.0; now < 4000.0; now = juce::Time::getMillisecondCounterHiRes() - start)
        {
            for (; played * 1000.0 < now; played += hopSeconds)
            {
                gain = silent ? 0.0f : 0.2f + 0.8f * levels.nextFloat();
                mix.playBlocks (1);
            }

            if (now >= nextTick)
            {
                nextTick += 33.0;
                const auto tickStart = juce::Time::getHighResolutionTicks();
                panel.refresh();
                const auto tickSeconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - tickStart);

                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                editor.paintEntireComponent (g, true);

                if (now >= 1000.0)
                    ticks.push_back (tickSeconds);
                else
                {
                    framesAtStart = screen.framesDrawnOffThread();
                    drawingAtStart = screen.secondsDrawingOffThread();
                }
            }

            juce::Thread::sleep (1);
        }

        state.SetIterationTime (3.0);
    }

    std::nth_element (ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t> (ticks.size() / 2), ticks.end());
    state.counters["framesPerSecond"] = static_cast<double> (screen.framesDrawnOffThread() - framesAtStart) / 3.0;
    state.counters["screenCorePercent"] = 100.0 * (screen.secondsDrawingOffThread() - drawingAtStart) / 3.0;
    state.counters["tickUs"] = ticks.empty() ? 0.0 : 1.0e6 * ticks[ticks.size() / 2];
}
} // namespace

BENCHMARK (PanelRefreshTick)->ArgName ("percent")->Arg (100)->Arg (150)->Arg (200)->Unit (benchmark::kMillisecond);

BENCHMARK (ScreenAtItsPace)
    ->ArgNames ({ "percent", "rate", "silent" })
    ->Args ({ 100, 1, 0 })->Args ({ 200, 1, 0 })->Args ({ 100, 3, 0 })->Args ({ 200, 3, 0 })->Args ({ 100, 1, 1 })->Args ({ 200, 1, 1 })
    ->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
