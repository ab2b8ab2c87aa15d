#include "engine/FftPlanner.h"
#include "plugin/ProcessorTestSupport.h"
#include "plugin/SongMapState.h"
#include "tools/cli/DemoMix.h"
#include "tools/cli/OfflineAnalysis.h"
#include "tools/harness/MixThroughTaps.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kHop = 1200;

tsl::SongStep stepAt (int32_t index, uint64_t masked = 7, uint64_t masker = 9)
{
    tsl::SongStep step;
    step.index = index;
    step.worstGrade[3] = 3;
    step.flaggedCount = 1;
    step.flagged[0] = { masked, masker, 2, 5, 3 };
    return step;
}

TEST (SongMap, KeepsStepsInSongOrderTheNewestListeningWinningAndTheOldestDroppedPastItsBound)
{
    tsl::SongMap map;
    map.bandCount = 10;

    for (const auto index : { 5, 1, 3, 1 })
        map.record (stepAt (index));

    ASSERT_EQ (map.steps().size(), 3u);
    EXPECT_EQ (map.steps()[0].index, 1);
    EXPECT_EQ (map.steps()[0].recorded, 4u) << "played again: replaced";
    EXPECT_EQ (map.endSeconds(), 6.0);

    // Flagged at steps 1, 3 and 5: one step apart joins, so 1 to 6 s is one span.
    EXPECT_EQ (map.spansOf ({ 7, 9, 4, 8, 0 }, 100.0), (std::vector<std::pair<double, double>> { { 1.0, 6.0 } }));
    map.record (stepAt (8));
    EXPECT_EQ (map.spansOf ({ 7, 9, 4, 8, 0 }, 100.0), (std::vector<std::pair<double, double>> { { 1.0, 6.0 }, { 8.0, 9.0 } }));
    EXPECT_TRUE (map.spansOf ({ 7, 9, 6, 8, 0 }, 100.0).empty()) << "bands that do not overlap";
    EXPECT_TRUE (map.spansOf ({ 9, 7, 2, 5, 0 }, 100.0).empty()) << "the pair the other way round";

    // Past four hours of steps the one recorded longest ago goes, wherever it lies in the song.
    tsl::SongMap full;
    for (int i = tsl::SongMap::kMaxSteps; i > 0; --i)
        full.record (stepAt (i));
    full.record (stepAt (0));
    ASSERT_EQ (full.steps().size(), static_cast<size_t> (tsl::SongMap::kMaxSteps));
    EXPECT_EQ (full.steps().front().index, 0);
    EXPECT_EQ (full.steps().back().index, tsl::SongMap::kMaxSteps - 1);
}

TEST (SongClock, SaysWhereTheSongWasAndWhetherItRolledOnWithoutABreak)
{
    SongClock clock;
    const auto block = [&clock] (uint64_t first, double seconds) { clock.noteBlock (first, 100, seconds, 1000.0); };

    block (0, 5.0);
    block (100, 5.1);
    block (200, 5.2);
    auto moment = clock.between (50, 250);
    EXPECT_TRUE (moment.rolling);
    EXPECT_DOUBLE_EQ (moment.seconds, 5.25);

    block (300, 1.0);  // a jump back, at a block's start
    EXPECT_FALSE (clock.between (250, 350).rolling);
    EXPECT_TRUE (clock.between (300, 350).rolling) << "from the jump on it rolls";
    EXPECT_DOUBLE_EQ (clock.between (300, 350).seconds, 1.05);

    block (400, -1.0);  // stopped
    EXPECT_FALSE (clock.between (350, 450).rolling);
    block (500, 1.1);  // goes on where it stopped: a new start all the same
    EXPECT_FALSE (clock.between (450, 550).rolling);
    EXPECT_TRUE (clock.between (500, 550).rolling);

    // Blocks the clock no longer holds cannot say that the song rolled.
    for (uint64_t b = 6; b < 6 + SongClock::kBlocks; ++b)
        block (b * 100, 1.1 + static_cast<double> (b - 5) * 0.1);
    EXPECT_FALSE (clock.between (550, 600).rolling);
    EXPECT_TRUE (clock.between (1000, 1050).rolling);
    EXPECT_FALSE (SongClock().between (0, 10).rolling) << "nothing noted";
}

/** The demo mix through real taps into an analyzer whose host plays the song from its start. */
struct PlayedSong
{
    explicit PlayedSong (double seconds) : stems (tsl::cli::makeDemoMix (kRate, seconds)), length (stems.front().lengthInSamples)
    {
        analyzer.setParamPlain ("integ", 5.0f);

        for (auto& stem : stems)
        {
            juce::AudioBuffer<float> audio (2, static_cast<int> (length));
            stem.source->readNext (audio, static_cast<int> (length));
            const auto index = audioOf.size();
            audioOf.push_back (std::move (audio));

            taps.push_back (&mix.addTap ([this, index] (juce::AudioBuffer<float>& block, int64_t start)
            {
                block.clear();
                const auto& recorded = audioOf[index];
                const auto available = static_cast<int> (std::clamp<int64_t> (recorded.getNumSamples() - start, 0, block.getNumSamples()));

                if (! muted[index])
                    for (int channel = 0; channel < 2 && available > 0; ++channel)
                        block.copyFrom (channel, 0, recorded, channel, static_cast<int> (start), available);
            }));
            analyzer.setTicked (taps.back()->getUid(), true);
        }

        // Configured before any input, with the planner's measurements done, as offline.
        EXPECT_FALSE (analyzer.runHop());
        juce::SharedResourcePointer<tsl::FftPlanner> planner;
        planner->waitUntilIdle();
    }

    void play (double seconds) { mix.playBlocks (juce::roundToInt (seconds * kRate / kHop)); }

    tsl::SongMap map() const
    {
        tsl::SongMap copy;
        analyzer.copySongMap (copy);
        return copy;
    }

    /** The command line's own timeline of the same stems; its tracks told by the taps' owners. */
    tsl::SongMap offline()
    {
        auto again = tsl::cli::makeDemoMix (kRate, static_cast<double> (length) / kRate);
        std::vector<int32_t> ticked;
        for (size_t s = 0; s < again.size(); ++s)
            ticked.push_back (static_cast<int32_t> (s));

        auto run = tsl::cli::analyseStems (again, analyzer.readEngineSettings(), ticked, false, {}, 1, -1.0, 1.0);
        auto result = run.timeline.map;
        const auto owner = [this] (uint64_t stem) { return stem == 0 ? 0 : taps[static_cast<size_t> (tsl::cli::stemSlot (stem))]->getUid(); };
        tsl::SongMap told;
        told.stepSeconds = result.stepSeconds;
        told.windowSeconds = result.windowSeconds;
        told.bandCount = result.bandCount;

        for (auto step : result.steps())
        {
            for (auto& clash : step.flagged)
                clash = { owner (clash.masked), owner (clash.masker), clash.firstBand, clash.lastBand, clash.grade };
            told.record (step);
        }

        return told;
    }

    std::vector<tsl::cli::Stem> stems;
    int64_t length;
    std::vector<juce::AudioBuffer<float>> audioOf;
    std::array<bool, 8> muted {};
    MixThroughTaps mix { kRate, kHop };
    TessaloomProcessor& analyzer = mix.getAnalyzer();
    std::vector<TessaloomProcessor*> taps;
};

void expectSameSteps (const tsl::SongMap& a, const tsl::SongMap& b)
{
    ASSERT_EQ (a.steps().size(), b.steps().size());
    ASSERT_EQ (a.bandCount, b.bandCount);

    for (size_t k = 0; k < a.steps().size(); ++k)
    {
        const auto &x = a.steps()[k], &y = b.steps()[k];
        ASSERT_EQ (x.index, y.index);
        EXPECT_EQ (x.worstGrade, y.worstGrade) << "step " << x.index;
        ASSERT_EQ (x.flaggedCount, y.flaggedCount) << "step " << x.index;

        for (size_t i = 0; i < x.flaggedCount; ++i)
            EXPECT_EQ (x.flagged[i], y.flagged[i]) << "step " << x.index << " entry " << i;
    }
}

// Played through from the start, the analyzer records every step the command line's timeline
// takes of the same audio, entry for entry, and so the same spans for every clash.
TEST (SongRecording, APlayedSongRecordsTheCommandLinesTimelineStepForStep)
{
    PlayedSong song (12.0);
    song.play (12.0);

    const auto recorded = song.map(), offline = song.offline();
    ASSERT_EQ (recorded.steps().size(), 12u);
    EXPECT_EQ (recorded.windowSeconds, 4.0) << "Hold: a 4 s moving window";
    expectSameSteps (recorded, offline);

    auto shown = std::make_unique<tsl::AnalysisSnapshot>();
    song.analyzer.copySnapshot (*shown);
    ASSERT_GT (shown->flaggedCount, 0);
    int withSpans = 0;

    for (int e = 0; e < shown->flaggedCount; ++e)
    {
        const auto& f = shown->flagged[static_cast<size_t> (e)];
        const auto owner = [&] (int32_t slot) { return slot < 0 ? 0 : song.mix.getTap (0).getRegistry().slot (slot).ownerUid.load(); };
        const tsl::SongClash asked { owner (f.maskedSlot), owner (f.maskerSlot), static_cast<int16_t> (f.firstBand), static_cast<int16_t> (f.lastBand), 0 };
        EXPECT_EQ (recorded.spansOf (asked, 12.0), offline.spansOf (asked, 12.0)) << "entry " << e;
        withSpans += recorded.spansOf (asked, 12.0).empty() ? 0 : 1;
    }

    EXPECT_GT (withSpans, 0);
}

/** The steps of a map, as their indexes. */
std::vector<int32_t> indexesOf (const tsl::SongMap& map)
{
    std::vector<int32_t> indexes;
    for (const auto& step : map.steps())
        indexes.push_back (step.index);
    return indexes;
}

std::vector<int32_t> range (int32_t from, int32_t to)
{
    std::vector<int32_t> indexes;
    for (auto i = from; i < to; ++i)
        indexes.push_back (i);
    return indexes;
}

bool flagsTrack (const tsl::SongStep& step, uint64_t owner)
{
    for (size_t i = 0; i < step.flaggedCount; ++i)
        if (step.flagged[i].masked == owner || step.flagged[i].masker == owner)
            return true;
    return false;
}

// A passage played again replaces what was recorded there: a track muted in the second
// listening is in none of that passage's clashes, and the rest of the song keeps its own.
TEST (SongRecording, APassagePlayedAgainReplacesItsSteps)
{
    PlayedSong song (10.0);
    song.play (10.0);
    const auto bass = song.taps[1]->getUid();
    const auto first = song.map();
    for (const auto index : { 7, 8, 9 })
        ASSERT_TRUE (flagsTrack (first.steps()[index], bass)) << index;

    song.muted[1] = true;
    song.mix.locate (static_cast<int64_t> (5.0 * kRate));
    song.play (5.0);
    const auto again = song.map();

    ASSERT_EQ (indexesOf (again), range (0, 10));
    for (const auto& step : again.steps())
    {
        const auto& then = first.steps()[static_cast<size_t> (step.index)];

        // The bass's last notes still sound in the analysis for a moment after it stops.
        if (step.index >= 7)
        {
            EXPECT_FALSE (flagsTrack (step, bass)) << "step " << step.index;
        }

        if (step.index < 5)
            EXPECT_EQ (step.recorded, then.recorded) << "step " << step.index;
        else
            EXPECT_GT (step.recorded, then.recorded) << "step " << step.index;
    }
}

// A stop, jumps either way, a loop and a host without a play head: the analyzer records only
// steps of song it heard played on from the last break, each where it was heard.
TEST (SongRecording, StopsJumpsLoopsAndNoPlayHeadRecordNothingWrong)
{
    PlayedSong song (30.0);
    song.play (4.0);
    EXPECT_EQ (indexesOf (song.map()), range (0, 4));

    song.mix.setRolling (false);
    song.play (3.0);
    EXPECT_EQ (indexesOf (song.map()), range (0, 4)) << "stopped: nothing";

    // Rolling again where it stopped starts the moving window afresh: the same as a jump.
    song.mix.setRolling (true);
    song.mix.locate (static_cast<int64_t> (20.5 * kRate));
    song.play (3.0);
    auto expected = range (0, 4);
    for (const auto i : { 20, 21, 22 })
        expected.push_back (i);
    EXPECT_EQ (indexesOf (song.map()), expected) << "forwards to 0:20.5, three steps end by 0:23.5";

    // A loop over 2 s to 4 s, twice round: steps 2 and 3 again, nothing past the loop's end.
    const auto before = song.map();
    for (int round = 0; round < 2; ++round)
    {
        song.mix.locate (static_cast<int64_t> (2.0 * kRate));
        song.play (2.0);
    }
    const auto looped = song.map();
    EXPECT_EQ (indexesOf (looped), expected);
    EXPECT_GT (looped.steps()[2].recorded, before.steps()[2].recorded);
    EXPECT_EQ (looped.steps()[1].recorded, before.steps()[1].recorded);

    // The moment after the jump records only what it heard after it.
    song.mix.removePlayHead();
    song.play (3.0);
    EXPECT_EQ (indexesOf (song.map()), expected) << "no play head: nothing";
}

// RESET clears the map at once; a step taken before it is never recorded after it.
TEST (SongRecording, ResetClearsTheMap)
{
    PlayedSong song (6.0);
    song.play (3.0);
    ASSERT_FALSE (song.map().empty());
    const auto version = song.analyzer.songMapVersion();

    song.analyzer.requestReset();
    EXPECT_TRUE (song.map().empty());
    EXPECT_GT (song.analyzer.songMapVersion(), version);

    song.play (2.5);
    EXPECT_EQ (indexesOf (song.map()), (std::vector<int32_t> { 3, 4 })) << "afresh from 0:03 to 0:05.5";
}

juce::MemoryBlock stateOf (TessaloomProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

// The map goes with the project: saved, loaded into another instance the same, step for step.
// A damaged map, one of another version or one past the bound is dropped, and the rest loads.
TEST (SongMapState, RoundTripsAndADamagedMapIsDroppedWhileTheRestLoads)
{
    PlayedSong song (5.0);
    song.play (5.0);
    const auto recorded = song.map();
    ASSERT_EQ (recorded.steps().size(), 5u);

    TessaloomProcessor reopened;
    reopened.setStateInformation (stateOf (song.analyzer).getData(), static_cast<int> (stateOf (song.analyzer).getSize()));
    tsl::SongMap loaded;
    reopened.copySongMap (loaded);
    expectSameSteps (loaded, recorded);
    EXPECT_EQ (loaded.windowSeconds, recorded.windowSeconds);
    for (size_t k = 0; k < loaded.steps().size(); ++k)
        EXPECT_EQ (loaded.steps()[k].recorded, recorded.steps()[k].recorded);

    // Damage inside the packed map, after the packing, and a stream cut short.
    auto root = juce::ValueTree::readFromData (stateOf (song.analyzer).getData(), stateOf (song.analyzer).getSize());
    const auto packed = *root["songMap"].getBinaryData();
    juce::MemoryInputStream unzipping (packed, false);
    juce::GZIPDecompressorInputStream unzip (unzipping);
    juce::MemoryBlock plain;
    unzip.readIntoMemoryBlock (plain);

    const auto zipped = [] (const juce::MemoryBlock& bytes)
    {
        juce::MemoryOutputStream out;
        {
            juce::GZIPCompressorOutputStream zip (out);
            zip.write (bytes.getData(), bytes.getSize());
        }
        return out.getMemoryBlock();
    };

    const auto withByte = [&plain] (size_t at, uint8_t value)
    {
        auto bytes = plain;
        static_cast<uint8_t*> (bytes.getData())[at] = value;
        return bytes;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> damaged {
        { "another version", zipped (withByte (0, 2)) },
        { "a band count past the layout", zipped (withByte (20, 250)) },
        { "a step count past the bound", zipped (withByte (27, 0x7f)) },
        { "cut short", zipped (juce::MemoryBlock (plain.getData(), plain.getSize() - 3)) },
        { "bytes after the last step", zipped ([&] { auto b = plain; b.append ("x", 1); return b; }()) },
        { "not compressed", plain },
        { "an empty map property", juce::MemoryBlock() },
    };

    // Step 0's first clash: its grade, four steps' worth of header past its grades.
    const auto firstClash = size_t { 28 + 8 } + static_cast<size_t> ((recorded.bandCount + 3) / 4) + 1;
    ASSERT_GT (recorded.steps()[0].flaggedCount, 0);
    damaged.push_back ({ "a clash of grade 7", zipped (withByte (firstClash + 20, 7)) });

    for (const auto& [what, bytes] : damaged)
    {
        auto state = root.createCopy();
        state.setProperty ("songMap", bytes, nullptr);
        state.setProperty ("name", "Mix bus", nullptr);
        state.setProperty ("nameCustom", true, nullptr);
        juce::MemoryOutputStream stream;
        state.writeToStream (stream);

        TessaloomProcessor p;
        p.setStateInformation (stream.getData(), static_cast<int> (stream.getDataSize()));
        tsl::SongMap map;
        map.record (stepAt (1));
        p.copySongMap (map);
        EXPECT_TRUE (map.empty()) << what;
        EXPECT_EQ (p.getTrackName(), "Mix bus") << what << ": the rest loads";
    }
}

// A map at its bound, four hours of steps each with a full list, goes into a state and back.
TEST (SongMapState, AMapAtTheBoundRoundTrips)
{
    tsl::SongMap full;
    full.bandCount = tsl::kSnapshotBands;

    for (int32_t i = 0; i < tsl::SongMap::kMaxSteps; ++i)
    {
        auto step = stepAt (i, 100 + static_cast<uint64_t> (i % 5), 0);
        step.flaggedCount = tsl::kMaxFlaggedBands;
        for (size_t k = 0; k < step.flagged.size(); ++k)
            step.flagged[k] = { 1 + k, k == 0 ? 0u : k + 2, static_cast<int16_t> (k), static_cast<int16_t> (k + 200), static_cast<uint8_t> (1 + k % 3) };
        for (size_t b = 0; b < step.worstGrade.size(); ++b)
            step.worstGrade[b] = static_cast<uint8_t> ((b + static_cast<size_t> (i)) % 4);
        full.record (step);
    }

    const auto bytes = songMapToBytes (full);
    EXPECT_LT (bytes.getSize(), 4u << 20);
    RecordProperty ("saved_bytes", static_cast<int> (bytes.getSize()));
    RecordProperty ("held_bytes", static_cast<int> (full.steps().size() * sizeof (tsl::SongStep)));
    tsl::SongMap back;
    ASSERT_TRUE (songMapFromBytes (bytes.getData(), bytes.getSize(), back));
    expectSameSteps (back, full);
}
} // namespace
