#pragma once

#include "plugin/ProcessorTestSupport.h"
#include "ui/ProcessorPanelHost.h"
#include "ui/screen/Screen.h"

#include <cmath>

/** A screen on a real analyzer processor, showing a snapshot made by hand:
    sixty 1/6-octave bands from 20 Hz, tracks in the slots asked for. What the
    screen writes goes to the processor's audition fields and ticked list. */
class ScreenFixture
{
public:
    class CraftedHost : public tsl::ui::ProcessorPanelHost
    {
    public:
        CraftedHost (TessaloomProcessor& p, const tsl::AnalysisSnapshot& s) : ProcessorPanelHost (p), crafted (s) {}
        void copySnapshot (tsl::AnalysisSnapshot& destination) const override { destination = crafted; }

    private:
        const tsl::AnalysisSnapshot& crafted;
    };

    static constexpr int kBands = 60;

    ScreenFixture()
    {
        auto& s = *snapshot;
        s.bandCount = kBands;
        for (int k = 0; k < kBands; ++k)
        {
            s.bandLowHz[static_cast<size_t> (k)] = 20.0f * std::exp2 (static_cast<float> (k) / 6.0f);
            s.bandHighHz[static_cast<size_t> (k)] = 20.0f * std::exp2 (static_cast<float> (k + 1) / 6.0f);
            s.bandCentreHz[static_cast<size_t> (k)] = 20.0f * std::exp2 ((static_cast<float> (k) + 0.5f) / 6.0f);
            s.ownLevelDb[static_cast<size_t> (k)] = -120.0f;
        }
        for (auto& row : s.slotLevelDb)
            row.fill (-120.0f);
        s.gradeThreshold = { 0.25f, 0.5f, 0.75f };
        screen.setSize (904, 476);
    }

    static uint64_t uidOf (int slot) { return 100u + static_cast<uint64_t> (slot); }

    /** Occupies the slots, names them, analyses them in the snapshot. */
    void addTracks (std::initializer_list<int> slots)
    {
        for (const int slot : slots)
        {
            auto& t = tracks[static_cast<size_t> (slot)];
            t.occupied = t.live = true;
            t.ownerUid = uidOf (slot);
            t.name = "T" + juce::String (slot);
            t.colourIndex = slot % 8;
            snapshot->slotPresent[static_cast<size_t> (slot)] = true;
        }
    }

    /** Ticks the slots in the snapshot, as the analysis would after they were ticked. */
    void tick (std::initializer_list<int> slots)
    {
        auto& s = *snapshot;
        s.tickedCount = 0;
        for (const int slot : slots)
            s.tickedSlots[static_cast<size_t> (s.tickedCount++)] = slot;
    }

    tsl::FlaggedBand& addFlagged (int masked, int masker, float lowHz, float highHz, int grade)
    {
        auto& f = snapshot->flagged[static_cast<size_t> (snapshot->flaggedCount++)];
        f.maskedSlot = masked;
        f.maskerSlot = masker;
        f.lowHz = lowHz;
        f.highHz = highHz;
        f.peakHz = std::sqrt (lowHz * highHz);
        f.grade = grade;
        f.coverage = f.coveredFraction = 0.9f;
        return f;
    }

    void refresh()
    {
        screen.update (tracks);
        image = screen.createComponentSnapshot (screen.getLocalBounds(), true, 1.0f);
    }

    std::vector<uint64_t> tickedList() const { return tickedInOrder (processor); }

    /** What AUDITION would play now, as the screen handed it to the processor. */
    TessaloomProcessor::AuditionSelection audition() const
    {
        TessaloomProcessor::AuditionSelection selection;
        EXPECT_TRUE (processor.readAuditionSelection (selection)) << "nothing else writes it in a test";
        return selection;
    }

    TessaloomProcessor processor;
    std::unique_ptr<tsl::AnalysisSnapshot> snapshot = std::make_unique<tsl::AnalysisSnapshot>();
    CraftedHost host { processor, *snapshot };
    tsl::ui::TrackTable tracks {};
    tsl::ui::Screen screen { host };
    juce::Image image;
};
