// Opens the plug-in's editor as a host does, through the VST3 view interface
// in a real window on a virtual X display, while taps write and the analysis
// thread runs.
#include "HostHarness.h"
#include "ImageMeasures.h"
#include "VirtualDisplay.h"
#include "ui/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#else
    #include <climits>
    #include <cstdlib>
    #include <link.h>
#endif

using namespace hosttest;
namespace layout = tsl::ui::layout;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kTaps = 4;

/** Runs the host's message loop until the condition holds or the time is up. */
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        VirtualDisplay::exposeWhereRepaintsDoNotReach();
    }

    return true;
}

void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);

    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        VirtualDisplay::exposeWhereRepaintsDoNotReach();
    }
}

/** The host's audio thread: every tap fed noise, then the analyzer fed silence,
    so anything the analyzer puts out is audition. */
class AudioThread : public juce::Thread
{
public:
    AudioThread (std::vector<juce::AudioPluginInstance*> tapsIn, juce::AudioPluginInstance& analyzerIn)
        : juce::Thread ("host audio"), taps (std::move (tapsIn)), analyzer (analyzerIn)
    {
        startThread (juce::Thread::Priority::high);
    }

    ~AudioThread() override { stopThread (5000); }

    /** The peak of the noise each tap plays. */
    std::atomic<float> tapLevel { 0.5f };
    std::atomic<float> analyzerPeak { 0.0f };
    std::atomic<bool> analyzerClean { true };
    std::atomic<int> blocks { 0 };

private:
    void run() override
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        juce::Random random (7);

        while (! threadShouldExit())
        {
            for (auto* tap : taps)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kBlock; ++i)
                        buffer.setSample (c, i, tapLevel.load() * (random.nextFloat() * 2.0f - 1.0f));

                tap->processBlock (buffer, midi);
            }

            buffer.clear();
            analyzer.processBlock (buffer, midi);
            analyzerPeak = buffer.getMagnitude (0, kBlock);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlock; ++i)
                    if (! isClean (buffer.getSample (c, i)))
                        analyzerClean = false;

            ++blocks;
            wait (10);
        }
    }

    std::vector<juce::AudioPluginInstance*> taps;
    juce::AudioPluginInstance& analyzer;
};

/** A host's plug-in window: a frame on the desktop around the editor that
    JUCE's VST3 hosting builds on the plug-in's view. The frame follows the
    size the view asks for. Closing it deletes the editor, as hosts do. */
class PluginWindow : private juce::ComponentListener
{
public:
    explicit PluginWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        frame.addAndMakeVisible (*editor);
        frame.setSize (editor->getWidth(), editor->getHeight());
        editor->addComponentListener (this);
        frame.setTopLeftPosition (40, 40);
        frame.addToDesktop (0);
        frame.setVisible (true);
    }

    ~PluginWindow() override
    {
        if (editor != nullptr)
            editor->removeComponentListener (this);

        editor.reset();
    }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Hides or shows the host's window around the view, leaving the editor open. */
    void setMapped (bool mapped)
    {
        if (auto* peer = frame.getPeer())
            VirtualDisplay::running()->setMapped (peer->getNativeHandle(), mapped);
    }
    /** Minimises or restores the host's window, as a user does from its title bar. */
    void setMinimised (bool minimised)
    {
        if (auto* peer = frame.getPeer())
            VirtualDisplay::running()->setMinimised (peer->getNativeHandle(), minimised);
    }

   #if JUCE_LINUX || JUCE_BSD
    /** Marks the host's window hidden and leaves it mapped, as a compositing window manager minimises it. */
    void setMarkedHidden (bool hidden)
    {
        if (auto* peer = frame.getPeer())
            VirtualDisplay::running()->setMarkedHidden (peer->getNativeHandle(), hidden);
    }
   #endif

    juce::Rectangle<int> screenBounds() const { return editor->getScreenBounds(); }

    /** The host's window in the display's own pixels. */
    juce::Rectangle<int> nativeSize() const
    {
        auto* peer = frame.getPeer();
        return peer != nullptr ? VirtualDisplay::running()->nativeSize (peer->getNativeHandle()) : juce::Rectangle<int>();
    }
    bool hasSize (int w, int h) const { return editor->getWidth() == w && editor->getHeight() == h; }

    /** Within a pixel: a half-pixel size may be rounded either way on the host's side. */
    bool hasSizeNear (double w, double h) const
    {
        return std::abs (editor->getWidth() - w) <= 1.0 && std::abs (editor->getHeight() - h) <= 1.0;
    }

    /** The view's size and what the display shows there, for a failure's message. */
    juce::String describe() const
    {
        return juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()) + ", brightness "
               + juce::String (VirtualDisplay::running()->meanBrightness (screenBounds()), 1);
    }

    /** The plug-in's panel is brushed metal; the window behind an unattached view is black. */
    bool showsPanel() const
    {
        return VirtualDisplay::running()->meanBrightness (screenBounds()) > 60.0;
    }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            frame.setSize (c.getWidth(), c.getHeight());
    }

    /** Opaque, as a host's window is: on Windows a see-through top-level window is a layered
        one, which cannot show the plug-in's own child window. */
    struct Frame : juce::Component
    {
        Frame() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    Frame frame;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** How much the plug-in's screens have drawn: paints on the message thread and frames on the
    screen's own thread, as the loaded module counts them. */
struct ScreenActivity
{
    int64_t paints = -1, frames = -1;
};

/** Where the loaded module keeps its screens' two counters (tsl::ui::Screen::paints and ::frames),
    from the symbol table the build's module keeps (a shipped one is stripped, and exports only its
    entry points): on Linux as nm reads the module file, where the VST3 test host runs it; under
    Wine from TESSALOOM_SCREEN_COUNTERS, their offsets in the DLL, which the test script reads. */
std::pair<const std::atomic<int64_t>*, const std::atomic<int64_t>*> screenCounters()
{
    std::array<uint64_t, 2> offsets {};

   #if JUCE_WINDOWS
    const auto given = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("TESSALOOM_SCREEN_COUNTERS", {}), ",", {});
    const auto* base = reinterpret_cast<const char*> (GetModuleHandleW (L"Tessaloom.vst3"));

    if (given.size() != 2 || base == nullptr)
        return {};

    for (size_t i = 0; i < 2; ++i)
        offsets[i] = static_cast<uint64_t> (given[static_cast<int> (i)].getHexValue64());
   #else
    const char* const names[] { "_ZN3tsl2ui6Screen6paintsE", "_ZN3tsl2ui6Screen6framesE" };
    const auto module = juce::File (bundlePath()).getChildFile ("Contents/x86_64-linux/Tessaloom.so");
    const char* base = nullptr;

    struct Search
    {
        std::string path;
        const char* base = nullptr;
    } search { module.getFullPathName().toStdString() };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
    {
        auto& wanted = *static_cast<Search*> (data);
        char resolved[PATH_MAX];

        if (info->dlpi_name != nullptr && realpath (info->dlpi_name, resolved) != nullptr && wanted.path == resolved)
            wanted.base = reinterpret_cast<const char*> (info->dlpi_addr);

        return 0;
    }, &search);
    base = search.base;

    juce::ChildProcess nm;

    if (base == nullptr || ! nm.start (juce::StringArray { "nm", "--defined-only", module.getFullPathName() }))
        return {};

    for (const auto& line : juce::StringArray::fromLines (nm.readAllProcessOutput()))
        for (size_t i = 0; i < 2; ++i)
            if (line.endsWith (juce::String (" ") + names[i]))
                offsets[i] = static_cast<uint64_t> (line.upToFirstOccurrenceOf (" ", false, false).getHexValue64());
   #endif

    if (offsets[0] == 0 || offsets[1] == 0)
        return {};

    // The module's counters are std::atomic<int64_t>, of the same layout as this program's.
    return { reinterpret_cast<const std::atomic<int64_t>*> (base + offsets[0]), reinterpret_cast<const std::atomic<int64_t>*> (base + offsets[1]) };
}

ScreenActivity screenActivity()
{
    static const auto counters = screenCounters();
    ScreenActivity activity;

    if (counters.first != nullptr)
    {
        activity.paints = counters.first->load();
        activity.frames = counters.second->load();
    }

    return activity;
}

int width (const layout::Box& b) { return static_cast<int> (b.w); }
int height (const layout::Box& b) { return static_cast<int> (b.h); }

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (VirtualDisplay::running(), nullptr);
        std::vector<juce::AudioPluginInstance*> tapPointers;
        juce::StringArray uids;

        for (int i = 0; i < kTaps; ++i)
        {
            taps.push_back (host.create (kRate, kBlock));
            ASSERT_NE (taps.back(), nullptr);
            tapPointers.push_back (taps.back().get());
            uids.add (pluginTree (*taps.back())["uid"].toString());
        }

        // An analyzer with the first two taps ticked, as a saved project holds it.
        analyzer = host.create (kRate, kBlock);
        ASSERT_NE (analyzer, nullptr);
        auto tree = pluginTree (*analyzer);

        for (auto param : tree.getChildWithName ("PARAMS"))
            if (param["id"].toString() == "role")
                param.setProperty ("value", 1.0f, nullptr);

        tree.setProperty ("ticked", uids[0] + " " + uids[1], nullptr);
        loadPluginTree (*analyzer, tree);

        for (auto* instance : tapPointers)
            instance->prepareToPlay (kRate, kBlock);

        analyzer->prepareToPlay (kRate, kBlock);
        audio = std::make_unique<AudioThread> (tapPointers, *analyzer);
    }

    void TearDown() override
    {
        audio.reset();

        for (auto& tap : taps)
            if (tap != nullptr)
                tap->releaseResources();

        if (analyzer != nullptr)
            analyzer->releaseResources();
    }

    /** Open, attach, scale and close one instance's editor twenty times over. */
    void cycleEditor (juce::AudioPluginInstance& instance, const layout::Box& face)
    {
        const auto w = width (face), h = height (face);

        for (int cycle = 0; cycle < 20; ++cycle)
        {
            PluginWindow window (instance);
            ASSERT_NE (window.getEditor(), nullptr);
            ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (w, h) && window.showsPanel(); }))
                << "cycle " << cycle << ": the view did not attach and draw its panel at " << w << " x " << h << " (" << window.describe() << ")";

            // At the display's scale the view covers that many of the display's own pixels.
            const auto native = window.nativeSize();
            EXPECT_NEAR (native.getWidth(), w * VirtualDisplay::scale(), 1.0) << "cycle " << cycle;
            EXPECT_NEAR (native.getHeight(), h * VirtualDisplay::scale(), 1.0) << "cycle " << cycle;

            // The host's content scale (a 125 % display) resizes the view and back.
            window.getEditor()->setScaleFactor (1.25f);
            ASSERT_TRUE (pumpUntil ([&] { return window.hasSizeNear (w * 1.25, h * 1.25); }))
                << "cycle " << cycle << ": " << window.getEditor()->getWidth() << " x " << window.getEditor()->getHeight();
            window.getEditor()->setScaleFactor (1.0f);
            ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (w, h); }))
                << "cycle " << cycle << ": " << window.getEditor()->getWidth() << " x " << window.getEditor()->getHeight();
        }

        const auto before = audio->blocks.load();
        pump (200);
        EXPECT_GT (audio->blocks.load(), before) << "the audio thread kept running";
        EXPECT_TRUE (audio->analyzerClean.load());
    }

    Host host;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> taps;
    std::unique_ptr<juce::AudioPluginInstance> analyzer;
    std::unique_ptr<AudioThread> audio;
};
} // namespace

TEST_F (EditorWindow, TapEditorOpensAttachesScalesAndClosesTwentyTimes)
{
    cycleEditor (*taps[2], layout::tapFace);
}

TEST_F (EditorWindow, AnalyzerEditorOpensAttachesScalesAndClosesTwentyTimes)
{
    cycleEditor (*analyzer, layout::analyzerFace);
}

TEST_F (EditorWindow, SwitchingTheRoleWithTheEditorOpenAsksTheHostForTheNewSize)
{
    auto& instance = *taps[3];
    PluginWindow window (instance);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::tapFace), height (layout::tapFace)) && window.showsPanel(); }));

    // Only the plug-in's own resize request can change the host's window here.
    instance.getParameters()[0]->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::analyzerFace), height (layout::analyzerFace)); }))
        << window.getEditor()->getWidth() << " x " << window.getEditor()->getHeight();
    EXPECT_TRUE (pumpUntil ([&] { return window.showsPanel(); }));

    instance.getParameters()[0]->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::tapFace), height (layout::tapFace)); }))
        << window.getEditor()->getWidth() << " x " << window.getEditor()->getHeight();
}

TEST_F (EditorWindow, ClosingTheAnalyzerEditorStopsALatchedAudition)
{
    auto window = std::make_unique<PluginWindow> (*analyzer);
    ASSERT_NE (window->getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window->hasSize (width (layout::analyzerFace), height (layout::analyzerFace)) && window->showsPanel(); }));
    ASSERT_EQ (audio->analyzerPeak.load(), 0.0f) << "no audition before the key is touched";

    // A user's Shift-click on the AUDITION key latches it.
    const auto key = layout::auditionKeyCap;
    const auto centre = window->screenBounds().getPosition()
                        + juce::Point<int> (juce::roundToInt (key.x + key.w / 2), juce::roundToInt (key.y + key.h / 2));
    VirtualDisplay::running()->click (centre, true);
    ASSERT_TRUE (pumpUntil ([&] { return audio->analyzerPeak.load() > 0.05f; })) << "the ticked taps are heard";
    pump (300);
    EXPECT_GT (audio->analyzerPeak.load(), 0.05f) << "still heard after the button is let go: latched";

    window.reset();
    EXPECT_TRUE (pumpUntil ([&] { return audio->analyzerPeak.load() == 0.0f; }, 2000)) << "closing the editor ends the audition";
    EXPECT_TRUE (audio->analyzerClean.load());
}

TEST_F (EditorWindow, AWindowTheHostHidesOrTheUserMinimisesIsNeitherRefreshedNorDrawnUntilShownAgain)
{
    PluginWindow window (*analyzer);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::analyzerFace), height (layout::analyzerFace)) && window.showsPanel(); }));
    ASSERT_GE (screenActivity().frames, 0) << "the plug-in module tells how much it drew";

    struct Way
    {
        const char* how;
        std::function<void (bool)> hide;
    };

    std::vector<Way> ways {
        { "the host unmaps its window and keeps the editor", [&] (bool hidden) { window.setMapped (! hidden); } },
        { "the user minimises the host's window", [&] (bool hidden) { window.setMinimised (hidden); } },
    };

   #if JUCE_LINUX || JUCE_BSD
    ways.push_back ({ "a compositing window manager minimises it and keeps it mapped", [&] (bool hidden) { window.setMarkedHidden (hidden); } });
   #endif

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.how);

        // Shown: the analysis of the playing taps is drawn on the screen's thread and painted
        // (where the platform's repaints reach the window at all: not under Wine).
        const bool painted = VirtualDisplay::repaintsReachWindows();
        const auto shown = screenActivity();
        EXPECT_TRUE (pumpUntil ([&] { return screenActivity().frames > shown.frames + 3 && (! painted || screenActivity().paints > shown.paints + 3); }, 3000))
            << "frames " << shown.frames << " to " << screenActivity().frames << ", paints " << shown.paints << " to " << screenActivity().paints;

        // Hidden: after the frames already on their way and their paints (several, on a slow
        // machine), nothing. A window still drawn would never hold still here.
        way.hide (true);
        auto hidden = screenActivity();

        for (int wait = 0; wait < 20; ++wait)
        {
            pump (300);
            const auto now = screenActivity();

            if (now.frames == hidden.frames && now.paints == hidden.paints)
                break;

            hidden = now;
        }

        pump (2000);
        const auto later = screenActivity();
        EXPECT_EQ (later.frames, hidden.frames) << "frames drawn while hidden";
        EXPECT_EQ (later.paints, hidden.paints) << "paints while hidden";
        EXPECT_GT (audio->blocks.load(), 0);

        // Shown again: drawing resumes at the next refreshes.
        way.hide (false);
        EXPECT_TRUE (pumpUntil ([&] { return screenActivity().frames > later.frames && (! painted || screenActivity().paints > later.paints); }, 1000))
            << "drawing resumed";
    }
}

// Nothing changes on a silent mix once the traces have fallen: the screen draws no frame and
// paints nothing, however long the window stays open, and draws the first change at once.
TEST_F (EditorWindow, WithSilentTapsTheScreenDrawsNothingOnceSettledAndAChangeAtOnce)
{
    audio->tapLevel = 0.0f;
    PluginWindow window (*analyzer);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::analyzerFace), height (layout::analyzerFace)) && window.showsPanel(); }));

    // Settled (5 s without a frame): the traces of what played before have fallen to silence, and
    // the analysis's load (its transforms change to measured plans in its first seconds) holds
    // still. Where the platform's repaints do not reach windows (Wine), the test exposes them
    // itself, and each exposure is a paint: there only the frames are counted.
    const bool painted = VirtualDisplay::repaintsReachWindows();
    auto settled = screenActivity();
    ASSERT_TRUE (pumpUntil ([&]
    {
        const auto before = screenActivity();
        pump (5000);
        const auto after = screenActivity();
        settled = after;
        return after.frames == before.frames && (! painted || after.paints == before.paints);
    }, 60000)) << "the screen kept drawing a silent mix";

    pump (2000);
    EXPECT_EQ (screenActivity().frames, settled.frames) << "frames in 2 s of silence";

    if (painted)
    {
        EXPECT_EQ (screenActivity().paints, settled.paints) << "paints in 2 s of silence";
    }

    audio->tapLevel = 0.5f;
    EXPECT_TRUE (pumpUntil ([&] { return screenActivity().frames > settled.frames; }, 500)) << "the taps playing again are drawn";
}

TEST_F (EditorWindow, RunsAtTheDisplayScaleItWasAskedFor)
{
    const auto asked = juce::SystemStats::getEnvironmentVariable ("TESSALOOM_DISPLAY_SCALE", "1").getDoubleValue();
    EXPECT_DOUBLE_EQ (VirtualDisplay::scale(), asked) << "the display's scale (its DPI setting) did not take";
}

TEST_F (EditorWindow, TheFaceIsDrawnFromItsFullResolutionImageAtTheDisplaysScale)
{
    // The offscreen render at twice the panel's size, made on Linux (the README's picture).
   #ifdef TESSALOOM_DOCS
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("TESSALOOM_LINUX_RENDERS", TESSALOOM_DOCS));
   #else
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable ("TESSALOOM_LINUX_RENDERS", {}));
   #endif
    const auto reference = juce::ImageFileFormat::loadFrom (folder.getChildFile ("panel-analyzer.png"));
    ASSERT_TRUE (reference.isValid()) << "no Linux render in " << folder.getFullPathName();

    PluginWindow window (*analyzer);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::analyzerFace), height (layout::analyzerFace)) && window.showsPanel(); }));
    pump (500);

    // The maker's name and model line: printed, the same in every state of the panel.
    const juce::Rectangle<int> brand { 20, 10, 240, 50 };
    const auto shown = VirtualDisplay::running()->capture (brand + window.screenBounds().getPosition());
    ASSERT_TRUE (shown.isValid());

    const auto fullSize = reference.getClippedImage (brand * 2);
    const auto sharp = resampled (fullSize, shown.getWidth(), shown.getHeight());
    const auto soft = resampled (resampled (fullSize, brand.getWidth(), brand.getHeight()), shown.getWidth(), shown.getHeight());
    const auto fromSharp = meanDifference (shown, sharp), fromSoft = meanDifference (shown, soft);

    EXPECT_LT (fromSharp, 4.0) << "at scale " << VirtualDisplay::scale() << " the face is not the render's";

    if (VirtualDisplay::scale() > 1.0)
    {
        EXPECT_LT (fromSharp, 0.7 * fromSoft) << "at scale " << VirtualDisplay::scale()
                                               << " the face looks resampled from its 1x size: " << fromSharp << " from the sharp face, " << fromSoft << " from the soft one";
    }

    RecordProperty ("difference_from_full_resolution", juce::String (fromSharp, 2).toStdString());
    RecordProperty ("difference_from_1x", juce::String (fromSoft, 2).toStdString());
}

// The Windows stage's displays are too small for the face at twice its size at their own scales.
#if ! JUCE_WINDOWS
namespace
{
/** A host playing a 20 s song with its transport rolling, five times faster than real time: a
    kick all through and a bass from 0:10 on, each on a tap, and the analyzer on their sum told
    the song's time by the host's play head. The analyzer holds what it measured. */
class SongPlayer : public juce::Thread,
                   private juce::AudioPlayHead
{
public:
    static constexpr double kSongSeconds = 20.0;

    SongPlayer (juce::AudioPluginInstance& kickIn, juce::AudioPluginInstance& bassIn, juce::AudioPluginInstance& analyzerIn)
        : juce::Thread ("host transport"), kick (kickIn), bass (bassIn), analyzer (analyzerIn)
    {
        analyzer.setPlayHead (this);
        startThread (juce::Thread::Priority::high);
    }

    ~SongPlayer() override
    {
        stopThread (5000);
        analyzer.setPlayHead (nullptr);
    }

    std::atomic<bool> finished { false };

private:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (position);
        info.setTimeInSeconds (static_cast<double> (position) / kRate);
        return info;
    }

    void run() override
    {
        juce::AudioBuffer<float> kickBlock (2, kBlock), bassBlock (2, kBlock), sum (2, kBlock);
        juce::MidiBuffer midi;

        while (! threadShouldExit() && position + kBlock <= static_cast<int64_t> (kSongSeconds * kRate))
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const auto t = static_cast<double> (position + i) / kRate;
                const auto beat = std::fmod (t, 0.5);
                const auto k = static_cast<float> (0.4 * std::exp (-beat / 0.12) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * beat));
                const auto b = t >= 10.0 ? static_cast<float> (0.8 * std::sin (juce::MathConstants<double>::twoPi * 62.0 * t)) : 0.0f;

                for (int c = 0; c < 2; ++c)
                {
                    kickBlock.setSample (c, i, k);
                    bassBlock.setSample (c, i, b);
                }
            }

            sum.copyFrom (0, 0, kickBlock, 0, 0, kBlock);
            sum.copyFrom (1, 0, kickBlock, 1, 0, kBlock);
            sum.addFrom (0, 0, bassBlock, 0, 0, kBlock);
            sum.addFrom (1, 0, bassBlock, 1, 0, kBlock);
            kick.processBlock (kickBlock, midi);
            bass.processBlock (bassBlock, midi);
            analyzer.processBlock (sum, midi);
            position += kBlock;
            wait (2);
        }

        finished = true;
    }

    juce::AudioPluginInstance &kick, &bass, &analyzer;
    std::atomic<int64_t> position { 0 };
};

/** Where the SONG view's lanes are lit, as shares of their width: the first and the last
    moment any lane is lit, and how much of each half of the song some lane lights. */
struct LaneLight
{
    double first = 1.0, last = 0.0, firstHalf = 0.0, secondHalf = 0.0;
};

LaneLight laneLight (const juce::Image& face, double scale)
{
    // The lanes run along the screen's window from 120 to 650 points across, the first from 312
    // to 323 down, the others 14 points apart.
    const auto left = (layout::screen.x + 120.0) * scale, right = (layout::screen.x + 650.0) * scale;
    const auto width = right - left;
    LaneLight light;
    int lit[2] {}, all[2] {};

    for (int x = juce::roundToInt (left) + 1; x < juce::roundToInt (right) - 1; ++x)
    {
        bool isLit = false;

        for (int lane = 0; lane < 8; ++lane)
        {
            const auto pixel = face.getPixelAt (x, juce::roundToInt ((layout::screen.y + 317.5 + 14.0 * lane) * scale));
            isLit = isLit || (pixel.getRed() > 150 && pixel.getRed() > pixel.getBlue() + 60);
        }

        const auto share = (x - left) / width;
        ++all[share < 0.5 ? 0 : 1];

        if (isLit)
        {
            ++lit[share < 0.5 ? 0 : 1];
            light.first = std::min (light.first, share);
            light.last = std::max (light.last, share);
        }
    }

    light.firstHalf = static_cast<double> (lit[0]) / std::max (all[0], 1);
    light.secondHalf = static_cast<double> (lit[1]) / std::max (all[1], 1);
    return light;
}
} // namespace

// A song with a clash in its second half only, played by a host with a rolling transport: the
// SONG key shows the clash's lane lit in the second half only, at 1x and at 2x.
TEST (SongInAHost, TheSongViewLightsAClashOnlyWhereTheSongHasIt)
{
    ASSERT_NE (VirtualDisplay::running(), nullptr);
    Host host;
    auto kick = host.create (kRate, kBlock), bass = host.create (kRate, kBlock), analyzer = host.create (kRate, kBlock);
    ASSERT_TRUE (kick != nullptr && bass != nullptr && analyzer != nullptr);

    auto tree = pluginTree (*analyzer);
    for (auto param : tree.getChildWithName ("PARAMS"))
    {
        if (param["id"].toString() == "role")
            param.setProperty ("value", 1.0f, nullptr);
        if (param["id"].toString() == "integ")
            param.setProperty ("value", 5.0f, nullptr);
    }
    tree.setProperty ("ticked", pluginTree (*kick)["uid"].toString() + " " + pluginTree (*bass)["uid"].toString(), nullptr);
    loadPluginTree (*analyzer, tree);

    for (auto* instance : { kick.get(), bass.get(), analyzer.get() })
        instance->prepareToPlay (kRate, kBlock);

    {
        SongPlayer player (*kick, *bass, *analyzer);
        ASSERT_TRUE (pumpUntil ([&] { return player.finished.load(); }, 60000));
    }

    PluginWindow window (*analyzer);
    ASSERT_NE (window.getEditor(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::analyzerFace), height (layout::analyzerFace)) && window.showsPanel(); }));
    pump (300);

    const auto key = layout::songKeyCap;
    VirtualDisplay::running()->click (window.screenBounds().getPosition() + juce::Point<int> (juce::roundToInt (key.x + key.w / 2), juce::roundToInt (key.y + key.h / 2)), false);

    const auto pictures = juce::File (juce::SystemStats::getEnvironmentVariable ("TESSALOOM_SONG_PICTURES", {}));

    for (const auto scale : { 1.0, 2.0 })
    {
        window.getEditor()->setScaleFactor (static_cast<float> (scale));
        const auto native = scale * VirtualDisplay::scale();
        ASSERT_TRUE (pumpUntil ([&] { return window.hasSizeNear (width (layout::analyzerFace) * scale, height (layout::analyzerFace) * scale); }));

        juce::Image face;
        LaneLight light;
        const auto lit = pumpUntil ([&]
        {
            pump (200);
            face = VirtualDisplay::running()->capture (window.screenBounds());
            light = laneLight (face, native);
            return light.secondHalf > 0.3;
        }, 10000);

        if (pictures != juce::File() && face.isValid())
        {
            const auto shot = face.getClippedImage ({ juce::roundToInt (20 * native), juce::roundToInt (70 * native), juce::roundToInt (940 * native), juce::roundToInt (512 * native) });
            juce::PNGImageFormat png;
            juce::FileOutputStream out (pictures.getChildFile ("song-view-" + juce::String (juce::roundToInt (scale)) + "x.png"));
            out.setPosition (0);
            out.truncate();
            png.writeImageToStream (shot, out);
        }

        ASSERT_TRUE (lit) << "at " << scale << "x the lane is lit over " << light.secondHalf << " of the second half";
        EXPECT_EQ (light.firstHalf, 0.0) << "at " << scale << "x, lit from " << light.first;
        EXPECT_GT (light.first, 0.5) << "at " << scale << "x";
        EXPECT_GT (light.secondHalf, 0.6) << "at " << scale << "x";
    }

    for (auto* instance : { kick.get(), bass.get(), analyzer.get() })
        instance->releaseResources();
}
#endif

#if defined (TESSALOOM_LV2_BUNDLE)
// The same face through an LV2 host's UI: JUCE's LV2 hosting embeds the plug-in's X11 UI.
TEST (Lv2EditorWindow, TheFaceOpensThroughTheLv2Ui)
{
    ASSERT_NE (VirtualDisplay::running(), nullptr);
    Host host (Format::lv2);
    auto instance = host.create (kRate, kBlock);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (kRate, kBlock);

    {
        PluginWindow window (*instance);
        ASSERT_NE (window.getEditor(), nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return window.hasSize (width (layout::tapFace), height (layout::tapFace)) && window.showsPanel(); }))
            << window.describe();
    }

    instance->releaseResources();
}
#endif
