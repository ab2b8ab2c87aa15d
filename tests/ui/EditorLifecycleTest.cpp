// The analyzer's editor opened, drawn, hidden, shown and destroyed over and
// over while taps play from threads of their own and the analysis publishes,
// with the screen drawn on its own thread. Run under ThreadSanitizer and
// AddressSanitizer too.
#include "plugin/ProcessorTestSupport.h"
#include "ui/TessaloomEditor.h"

#include "tools/harness/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

TEST (EditorLifecycle, OpensDrawsHidesAndClosesWhileTapsPlayAndTheAnalysisPublishes)
{
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;
    for (int i = 0; i < 3; ++i)
    {
        taps.push_back (std::make_unique<TessaloomProcessor>());
        taps.back()->prepareToPlay (kRate, kBlock);
    }

    TessaloomProcessor analyzer;
    switchRole (analyzer, true);
    analyzer.prepareToPlay (kRate, kBlock);
    analyzer.setTicked (taps[0]->getUid(), true);
    analyzer.setTicked (taps[1]->getUid(), true);

    std::atomic<bool> stop { false };
    std::vector<std::thread> audioThreads;

    for (auto* p : { taps[0].get(), taps[1].get(), taps[2].get(), &analyzer })
        audioThreads.emplace_back ([&stop, p]
        {
            juce::AudioBuffer<float> block (2, kBlock);
            juce::MidiBuffer midi;
            int seed = 0;

            while (! stop)
            {
                fillNoise (block, ++seed);
                p->processBlock (block, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        });

    const auto framesBefore = tsl::ui::Screen::framesSoFar();
    int composedPaints = 0;

    for (int cycle = 0; cycle < 8; ++cycle)
    {
        auto editor = std::make_unique<tsl::ui::TessaloomEditor> (analyzer);
        auto& panel = editor->getPanel();
        auto& screen = panel.getScreen();
        screen.setDrawnOffThread (true);
        const float scale = cycle % 2 == 0 ? 1.0f : 1.5f;

        for (int tick = 0; tick < 6; ++tick)
        {
            panel.refresh();
            const auto at = juce::Point<float> (100.0f + 40.0f * static_cast<float> (tick), 200.0f);
            screen.mouseMove (synthetic_mouse::event (screen, at, at, {}));
            editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            composedPaints += screen.showedFrame() ? 1 : 0;
            editor->setVisible (tick % 3 != 2);
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        }

        // Closed at once after a new state, most often while its frame is being drawn: the
        // screen's thread is joined here, and a frame left behind would be drawn into freed
        // memory, which the sanitizers report.
        screen.update (panel.getTrackTable());
        editor.reset();
    }

    stop = true;

    for (auto& t : audioThreads)
        t.join();

    EXPECT_GT (tsl::ui::Screen::framesSoFar(), framesBefore) << "frames were drawn on the screen's thread";
    EXPECT_GT (composedPaints, 0) << "and shown";
}

TEST (EditorLifecycle, OpensWhileTheHostSwitchesTheRole)
{
    TessaloomProcessor processor;
    auto* role = processor.getParameterState().getParameter ("role");
    std::atomic<bool> stop { false };

    // The host's automation, flipping ROLE as fast as it can.
    std::thread automation ([&]
    {
        for (int i = 0; ! stop; ++i)
            role->setValueNotifyingHost (i % 2 == 0 ? 1.0f : 0.0f);
    });

    for (int i = 0; i < 200; ++i)
    {
        tsl::ui::TessaloomEditor editor (processor);
        const auto face = editor.getPanel().faceBounds();
        EXPECT_GT (editor.getWidth(), 0);
        EXPECT_LE (editor.getWidth(), face.getWidth());
    }

    stop = true;
    automation.join();
}
} // namespace
