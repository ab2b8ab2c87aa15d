#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** Where the help of the part under the mouse, or with the keyboard focus, is shown: the panel.
    A part only says that it was entered or left; the display it sits in decides what to show. */
class HelpDisplay
{
public:
    virtual ~HelpDisplay() = default;

    /** part was entered or focused, or the user changed it. [message thread] */
    virtual void showHelpOf (juce::Component& part) = 0;

    /** The mouse or the focus left a part. [message thread] */
    virtual void showDefaultHelp() = 0;
};

/** A part of the panel whose help is shown while the mouse is over it or it has the
    keyboard focus (which it outlines, so it repaints as the focus comes and goes). */
class HelpSource : public juce::Component
{
public:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
};

/** Gives a part its help: the help window's title and the key of its text. */
void setHelp (juce::Component& part, const juce::String& title, const juce::String& helpKey);

/** What setHelp gave part; empty when it has none. */
juce::String helpTitleOf (const juce::Component& part);
juce::String helpKeyOf (const juce::Component& part);

/** Tells the HelpDisplay that part sits in that it was entered or left; outside one, nothing happens. */
void announceEntered (juce::Component& part);
void announceLeft (juce::Component& part);

} // namespace tsl::ui
