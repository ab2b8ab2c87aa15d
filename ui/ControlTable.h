/*
 * Holds the one table that places and describes the controls of both panel faces, fixed at compile
 * time. Legend printing walks it row by row and picks out the rows of one face; the kind then
 * decides which of the other fields matter, such as the sweep for the selector and the position
 * labels for selector and toggles. Each key also has an entry in the help texts.
 */
#pragma once

#include "ui/ControlKind.h"
#include "ui/PanelLayout.h"

#include <array>

namespace tsl::ui
{

/** One control of a panel face. Position labels are joined by "|", listed
    from the top position down, or for the selector from the leftmost. */
struct ControlSpec
{
    // Unique within the table, unlike parameterId: "role" and "roleT" are two controls for the one
    // parameter "role". The legends also test for "trim" by this key.
    const char* key;
    ControlKind kind;
    layout::Face face;
    layout::Point centre;
    /** nullptr for a control that no parameter backs. */
    const char* parameterId;
    /** Empty where nothing is printed. */
    const char* legend;
    const char* helpTitle;
    // Empty for the continuous knobs, which yields no labels; for a toggle the number of labels,
    // two or three, sets their spacing.
    const char* positionLabels;
    // Centred on twelve o'clock: 150 runs from -75 to +75 degrees. Toggles have 0.
    int sweepDegrees;
    bool topIsFirst;
};

// The size is part of the type, so it changes with the rows: too many fail to compile, too few
// leave a zeroed row that counts as a large knob.
inline constexpr std::array<ControlSpec, 16> kControlTable { {
    { "sens", ControlKind::largeKnob, layout::Face::analyzer, { 72, 664 }, "sens", "SENSITIVITY", "SENSITIVITY", "", 300, false },
    { "range", ControlKind::smallKnob, layout::Face::analyzer, { 152, 662 }, "range", "DEPTH", "DEPTH", "", 300, false },
    { "floor", ControlKind::smallKnob, layout::Face::analyzer, { 216, 662 }, "floor", "FLOOR", "FLOOR", "", 300, false },
    { "weight", ControlKind::threeWayToggle, layout::Face::analyzer, { 276, 662 }, "weight", "WEIGHT", "WEIGHT", "LOUD|LOW|FLAT", 0, false },
    { "precision", ControlKind::selector, layout::Face::analyzer, { 416, 668 }, nullptr, "PRECISION", "PRECISION", "DRAFT|STD|FINE|MAX", 150, false },
    { "multires", ControlKind::twoWayToggle, layout::Face::analyzer, { 548, 662 }, "multires", "MULTI-RES", "MULTI-RES", "ON|OFF", 0, false },
    { "spread", ControlKind::threeWayToggle, layout::Face::analyzer, { 660, 662 }, "spread", "SPREAD", "SPREAD", "WIDE|CRIT|OFF", 0, false },
    { "speed", ControlKind::threeWayToggle, layout::Face::analyzer, { 848, 662 }, "speed", "SPEED", "SPEED", "SLOW|MED|FAST", 0, false },
    { "drange", ControlKind::threeWayToggle, layout::Face::analyzer, { 940, 662 }, "drange", "RANGE", "RANGE", "96|72|48", 0, false },
    { "audMode", ControlKind::threeWayToggle, layout::Face::analyzer, { 1152, 662 }, "audMode", "TRACKS", "TRACKS", "A|A+B|B", 0, true },
    { "audBand", ControlKind::twoWayToggle, layout::Face::analyzer, { 1210, 662 }, "audBand", "SOLO", "SOLO", "BAND|FULL", 0, false },
    { "focus", ControlKind::twoWayToggle, layout::Face::analyzer, { 1002, 540 }, "focus", "FOCUS", "FOCUS", "ON|OFF", 0, false },
    { "role", ControlKind::twoWayToggle, layout::Face::analyzer, { 1150, 34 }, "role", "", "ROLE", "ANALYZER|TAP", 0, false },
    { "trim", ControlKind::largeKnob, layout::Face::tap, { 366, 118 }, "trim", "TRIM", "TRIM", "", 300, false },
    { "mute", ControlKind::twoWayToggle, layout::Face::tap, { 150, 198 }, "mute", "ANALYSIS", "ANALYSIS", "SKIP|ON", 0, false },
    { "roleT", ControlKind::twoWayToggle, layout::Face::tap, { 466, 118 }, "role", "ROLE", "ROLE", "ANALYZER|TAP", 0, false },
} };

} // namespace tsl::ui
