#pragma once

namespace tsl::ui
{

/** The kinds of control on the panel faces; the values are those of the control table. */
enum class ControlKind
{
    largeKnob = 0,
    smallKnob = 1,
    selector = 2,
    twoWayToggle = 3,
    threeWayToggle = 4
};

/** The knob's drawn diameter in logical pixels; toggles have none. */
constexpr int knobSize (ControlKind kind) noexcept
{
    switch (kind)
    {
        case ControlKind::largeKnob:      return 60;
        case ControlKind::smallKnob:      return 46;
        case ControlKind::selector:       return 56;
        case ControlKind::twoWayToggle:
        case ControlKind::threeWayToggle: break;
    }

    return 0;
}

/** The film strip a knob kind is drawn from; toggles have none. */
constexpr const char* filmStripName (ControlKind kind) noexcept
{
    switch (kind)
    {
        case ControlKind::largeKnob:      return "knobM";
        case ControlKind::smallKnob:      return "knobS";
        case ControlKind::selector:       return "selL";
        case ControlKind::twoWayToggle:
        case ControlKind::threeWayToggle: break;
    }

    return "";
}

constexpr bool isKnob (ControlKind kind) noexcept
{
    return kind == ControlKind::largeKnob || kind == ControlKind::smallKnob || kind == ControlKind::selector;
}

} // namespace tsl::ui
