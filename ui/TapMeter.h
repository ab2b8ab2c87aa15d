#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** The tap's level meter after trim, -60 dB to 0 dB, red from -0.5 dB. [message thread] */
class TapMeter : public juce::Component
{
public:
    TapMeter();

    /** Repaints only when the level moves by more than 0.2 dB or the colour changes. */
    void setLevel (float levelDbToShow, juce::Colour colourToUse);
    float getLevelDb() const noexcept { return levelDb; }

    void paint (juce::Graphics&) override;

private:
    float levelDb = -120.0f;
    juce::Colour colour;
};

} // namespace tsl::ui
