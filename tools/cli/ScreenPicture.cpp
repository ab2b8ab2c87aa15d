/*
 * Renders a finished analysis report as one image: the screen on top and a legend of the stems
 * beneath it. An adapter answers the screen's questions from the report's snapshot and settings, a
 * ScreenState is filled through that adapter, and a ScreenPainter paints the state. The legend is
 * laid out before the image is created, because its height decides how tall the image must be, and
 * drawn last from the same layout.
 */
#include "tools/cli/ScreenPicture.h"

#include "tools/cli/CliError.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelLayout.h"
#include "ui/screen/ScreenPainter.h"
#include "ui/screen/ScreenState.h"

#include <algorithm>
#include <vector>

namespace tsl::cli
{
namespace
{
/** The offline analysis as the screen sees an analyzer: a fixed snapshot,
    the ticked stems, the panel's default display range, no audition. */
class OfflineScreenHost : public ui::ScreenHost
{
public:
    OfflineScreenHost (const AnalysisReport& reportToShow) : report (reportToShow) {}

    void copySnapshot (AnalysisSnapshot& destination) const override { destination = *report.run.snapshot; }

    bool isTicked (uint64_t ownerUid) const override
    {
        const auto& snapshot = *report.run.snapshot;
        const auto* end = snapshot.tickedSlots.data() + snapshot.tickedCount;
        // Owner ids are slot + 1, so id 3 looks for slot 2 among the first tickedCount entries.
        // Zero is ruled out first, since subtracting 1 from it would wrap round and search for
        // slot -1.
        return ownerUid != 0 && std::find (snapshot.tickedSlots.data(), end, static_cast<int32_t> (ownerUid - 1)) != end;
    }

    // Nobody can tick or audition in a still picture, so the setters drop what they are given.
    void setTicked (uint64_t, bool) override {}
    bool isAuditionHeld() const override { return false; }
    float levelRangeChoice() const override { return 1.0f; }
    float auditionBandChoice() const override { return 1.0f; }
    EngineSettings engineSettings() const override { return report.settings; }
    int linkGroup() const override { return 0; }
    void setAuditionSelection (float, float, uint64_t, uint64_t) override {}

private:
    // Held by reference: the report must outlive this host.
    const AnalysisReport& report;
};
/** The stems' colours and names in stem order, in lines under the screen. */
struct StemKey
{
    struct Entry
    {
        int slot;
        // Top left corner of the entry in unscaled screen pixels, with y counted from the top of
        // the key.
        juce::Point<float> at;
    };

    std::vector<Entry> entries;
    float height = 0.0f;
};

constexpr float kKeyLine = 20.0f, kKeyMargin = 10.0f, kSwatch = 10.0f;

juce::Font keyFont()
{
    return ui::makePanelFont ("Medium", 11.0f);
}

StemKey layOutStemKey (const AnalysisReport& report, float width)
{
    StemKey key;
    const auto font = keyFont();
    float x = kKeyMargin, y = kKeyMargin;

    for (int slot = 0; slot < report.names.size(); ++slot)
    {
        const float entryWidth = kSwatch + 6.0f + ui::measureTextWidth (font, report.names[slot]) + 18.0f;

        // An entry that would cross the right margin starts a new line. With width 200 and two
        // names 60 wide, each entry takes 94: the second would run from 104 to 198, past 190, so
        // it wraps. The first test keeps an overlong name at the start of a line from leaving an
        // empty line above it.
        if (x > kKeyMargin && x + entryWidth > width - kKeyMargin)
        {
            x = kKeyMargin;
            y += kKeyLine;
        }

        key.entries.push_back ({ slot, { x, y } });
        x += entryWidth;
    }

    // Here y is the top of the last line, so one line gives 10 + 20 + 10 - 6 = 34. Without stems
    // the key adds nothing to the picture.
    key.height = key.entries.empty() ? 0.0f : y + kKeyLine + kKeyMargin - 6.0f;
    return key;
}

void drawStemKey (juce::Graphics& g, const StemKey& key, const ui::ScreenState& state, float top)
{
    g.setColour (ui::palette::editorBackground);
    g.fillRect (juce::Rectangle<float> (0.0f, top, static_cast<float> (state.width), key.height));
    g.setFont (keyFont());

    for (const auto& entry : key.entries)
    {
        const float y = top + entry.at.y;
        g.setColour (state.trackColour (entry.slot));
        g.fillRect (juce::Rectangle<float> (entry.at.x, y + (kKeyLine - kSwatch) * 0.5f, kSwatch, kSwatch));
        g.setColour (ui::palette::lcdInk);
        g.drawText (state.trackLabel (entry.slot), juce::Rectangle<float> (entry.at.x + kSwatch + 6.0f, y, 400.0f, kKeyLine), juce::Justification::centredLeft, false);
    }
}
} // namespace

juce::Image drawScreenPicture (const AnalysisReport& report, int selected, int scale)
{
    const auto& snapshot = *report.run.snapshot;

    // Guards the index selected - 1 used below: with 3 flagged entries, 3 reads index 2 and 4
    // throws.
    if (selected > snapshot.flaggedCount)
        throw CliError (("--select " + juce::String (selected) + ": only " + juce::String (snapshot.flaggedCount)
                         + (snapshot.flaggedCount == 1 ? " band is" : " bands are") + " flagged").toStdString());

    // Each stem's tap is owned by identity slot + 1 and painted in the colours in stem order.
    auto tracks = report.tracks;
    for (size_t slot = 0; slot < tracks.size(); ++slot)
        if (tracks[slot].occupied)
        {
            tracks[slot].ownerUid = slot + 1;
            // Colours repeat after eight stems: slot 8 gets index 0 again.
            tracks[slot].colourIndex = static_cast<int> (slot % 8);
        }

    OfflineScreenHost host (report);
    ui::ScreenState state;
    state.stillPicture = true;
    state.setSize (static_cast<int> (ui::layout::screen.w), static_cast<int> (ui::layout::screen.h));
    state.read (host, tracks);

    if (selected > 0)
        state.selectFlagged (snapshot.flagged[static_cast<size_t> (selected - 1)]);

    const auto key = layOutStemKey (report, static_cast<float> (state.width));
    juce::Image picture (juce::Image::ARGB, state.width * scale, (state.height + juce::roundToInt (key.height)) * scale, true);
    juce::Graphics g (picture);
    // Everything below draws in unscaled screen pixels; at scale 2 a key 34 high fills 68 rows of
    // the image.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    ui::ScreenPainter painter;
    ui::ScreenHits hits;
    painter.paint (g, state, hits);
    drawStemKey (g, key, state, static_cast<float> (state.height));
    return picture;
}

} // namespace tsl::cli
