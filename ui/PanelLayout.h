#pragma once

#include "ui/TrackInfo.h"

#include <array>

/** Every fixed rectangle of the two panel faces, in logical pixels. The
    artwork generator cuts the faceplate windows and knob wells from the same
    table that places the components, so the two cannot drift apart. */
namespace tsl::ui::layout
{

struct Box
{
    float x, y, w, h;

    constexpr float right() const noexcept { return x + w; }
    constexpr float bottom() const noexcept { return y + h; }
    constexpr Box expanded (float d) const noexcept { return { x - d, y - d, w + 2 * d, h + 2 * d }; }
};

struct Point
{
    float x, y;
};

struct NamedBox
{
    const char* key;
    Box bounds;
};

enum class Face
{
    analyzer = 0,
    tap = 1
};

inline constexpr Box analyzerFace { 0, 0, 1280, 800 };
inline constexpr Box tapFace { 0, 0, 560, 250 };

//==============================================================================
// Analyzer face

inline constexpr Box helpWindow { 350, 12, 690, 44 };
inline constexpr Box screen { 38, 88, 904, 476 };
/** The bezel around the screen's window. */
inline constexpr Box screenBezel = screen.expanded (10);
inline constexpr float screenCornerSize = 7;

/** A window of the bottom row: the parameter it shows and the title printed above it. */
struct TitledWindow
{
    const char* key;
    const char* title;
    Box bounds;
};

/** The LCD windows of the bottom row that open a list of choices. */
inline constexpr std::array<TitledWindow, 6> choiceWindows { {
    { "integ", "INTEGRATE", { 34, 750, 92, 22 } },
    { "res", "RESOLUTION", { 354, 750, 96, 22 } },
    { "rate", "TIME RES", { 460, 750, 84, 22 } },
    { "bands", "BANDS", { 554, 750, 90, 22 } },
    { "window", "WINDOW", { 654, 750, 136, 22 } },
    { "channel", "CHANNEL", { 826, 750, 110, 22 } },
} };

inline constexpr Box bandReadout { 1036, 750, 150, 22 };

/** The LINK window, on either face: where a tap publishes and an analyzer looks. */
inline constexpr Box analyzerLinkWindow { 262, 26, 76, 22 };
inline constexpr Box tapLinkWindow { 432, 200, 72, 22 };
inline constexpr const char* linkWindowTitle = "LINK";
inline constexpr const char* bandReadoutTitle = "BAND";

/** A window's title is printed one point right of its left edge, this far above its top. */
inline constexpr Point windowTitleOffset { 1, -14 };

/** A key's component is its cap grown by this margin, which holds the image's shadow. */
inline constexpr float keyShadowMargin = 8;
inline constexpr Box resetKeyCap { 146, 748, 60, 26 };
inline constexpr Box noneKeyCap { 1076, 527, 60, 26 };
inline constexpr Box worstKeyCap { 1150, 527, 60, 26 };
inline constexpr Box songKeyCap { 946, 748, 56, 26 };
inline constexpr Box auditionKeyCap { 1036, 640, 96, 44 };

inline constexpr Point powerLamp { 1244, 34 };
inline constexpr Point auditionLamp { 1084, 624 };

inline constexpr int trackRows = kListedTracks;

/** Rows 0 to 7 fill the left column top to bottom, rows 8 to 15 the right one. */
constexpr Box trackKey (int row) noexcept
{
    return { 976.0f + 138.0f * static_cast<float> (row / 8), 99.0f + 50.0f * static_cast<float> (row % 8), 46, 40 };
}

constexpr Box trackStrip (int row) noexcept
{
    return { 1022.0f + 138.0f * static_cast<float> (row / 8), 104.0f + 50.0f * static_cast<float> (row % 8), 92, 30 };
}

/** The printed frames round the sections of the analyzer face. */
inline constexpr std::array<NamedBox, 5> sectionFrames { {
    { "TRACKS", { 972, 70, 288, 512 } },
    { "DETECTION", { 20, 598, 310, 188 } },
    { "PRECISION", { 340, 598, 460, 188 } },
    { "DISPLAY", { 810, 598, 200, 188 } },
    { "AUDITION", { 1020, 598, 240, 188 } },
} };

//==============================================================================
// Tap face

inline constexpr Box tapName { 24, 76, 230, 32 };
inline constexpr Box tapNameEditor { 26, 78, 226, 28 };
inline constexpr Box colourKey { 262, 72, 46, 40 };
inline constexpr Box tapMeter { 24, 138, 276, 16 };
inline constexpr Box trimReadout { 330, 200, 72, 22 };
inline constexpr Point linkedLamp { 44, 198 };

} // namespace tsl::ui::layout
