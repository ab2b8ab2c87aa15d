#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** A round indicator lamp: the dark lamp with the lit one over it at the lamp's level. A screen
    reader reads its title (its legend) and "lit" or "dark". [message thread] */
class Lamp : public juce::Component
{
public:
    Lamp();

    /** Level 0..1; changes of 0.02 or less are ignored, except going fully dark. */
    void setLevel (float x);
    float getLevel() const noexcept { return level; }

    /** Places the lamp centred on (x, y), sized to its image. */
    void setCentre (int x, int y);

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Image onImage, offImage;
    float level = 0.0f;
};

} // namespace tsl::ui
