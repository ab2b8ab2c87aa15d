/*
 * Keeps each part's help title and key in the component's own JUCE properties and reports when the
 * mouse or the focus enters or leaves it. The report goes up the parent chain to the nearest
 * HelpDisplay, so a part needs no pointer to the panel, and mouse and focus share the same two
 * calls.
 */
#include "ui/HelpUnderMouse.h"

namespace tsl::ui
{
namespace
{
const juce::Identifier titleProperty ("helpTitle");
const juce::Identifier keyProperty ("helpKey");
} // namespace

void setHelp (juce::Component& part, const juce::String& title, const juce::String& helpKey)
{
    part.getProperties().set (titleProperty, title);
    part.getProperties().set (keyProperty, helpKey);
}

juce::String helpTitleOf (const juce::Component& part)
{
    // A property that was never set reads as a void var, whose text is empty.
    return part.getProperties()[titleProperty].toString();
}

juce::String helpKeyOf (const juce::Component& part)
{
    return part.getProperties()[keyProperty].toString();
}

void HelpSource::mouseEnter (const juce::MouseEvent&)
{
    announceEntered (*this);
}

void HelpSource::mouseExit (const juce::MouseEvent&)
{
    announceLeft (*this);
}

void HelpSource::focusGained (FocusChangeType)
{
    repaint();
    announceEntered (*this);
}

void HelpSource::focusLost (FocusChangeType)
{
    repaint();
    announceLeft (*this);
}

void announceEntered (juce::Component& part)
{
    if (auto* display = part.findParentComponentOfClass<HelpDisplay>())
        display->showHelpOf (part);
}

void announceLeft (juce::Component& part)
{
    if (auto* display = part.findParentComponentOfClass<HelpDisplay>())
        display->showDefaultHelp();
}

} // namespace tsl::ui
