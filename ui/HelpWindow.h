#pragma once

#include "ui/PanelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** The help readout: a title and a value line on the left, up to three lines of explanation on the right. [message thread] */
class HelpWindow : public juce::Component
{
public:
    HelpWindow();

    /** Repaints only when one of the three texts changes. */
    void setText (const juce::String& newTitle, const juce::String& newSubtitle, const juce::String& newBody);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getSubtitle() const noexcept { return subtitle; }
    const juce::String& getBody() const noexcept { return body; }

    void paint (juce::Graphics&) override;

private:
    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::String title, subtitle, body;
};

} // namespace tsl::ui
