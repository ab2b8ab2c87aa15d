/*
 * Draws the current choice beside a small triangle and opens a menu of all choices on a click, a
 * key or an accessibility action. The menu is asynchronous: showChoices returns at once, and
 * choiceMade receives the result later. With a parameter bound, text and list come from it;
 * otherwise they come from readText and choiceNames. A pick from the menu ends in setStepIndex
 * either way.
 */
#include "ui/ChoiceWindow.h"

#include "ui/FilmKnob.h"
#include "ui/PanelFonts.h"
#include "ui/Palette.h"

namespace tsl::ui
{

ChoiceWindow::ChoiceWindow() = default;

void ChoiceWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());

    if (auto* bound = getParameter(); bound != nullptr || readText)
    {
        g.setColour (palette::lcdInk);
        g.setFont (makePanelFont ("Medium", 11.6f));
        // The text starts 7 pixels in and leaves 16 at the right for the triangle: a width of 100
        // gives it 77. The inner and outer jmax keep a very narrow window from producing a
        // negative width.
        g.drawText (bound != nullptr ? bound->getCurrentValueAsText() : readText(), juce::Rectangle<float> (7.0f, 0.0f, juce::jmax (juce::jmax (width - 7.0f, 0.0f) - 16.0f, 0.0f), height),
                    juce::Justification::centredLeft, false);
    }

    juce::Path mark;
    mark.addTriangle (width - 12.7f, height / 2 - 1.3f, width - 6.3f, height / 2 - 1.3f, width - 9.5f, height / 2 + 2.9f);
    g.setColour (palette::sage);
    g.fillPath (mark);
}

void ChoiceWindow::mouseDown (const juce::MouseEvent&)
{
    showChoices();
}

bool ChoiceWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        showChoices();
        return true;
    }

    return ParamWidget::keyPressed (key);
}

juce::AccessibilityActions ChoiceWindow::accessibleActions()
{
    return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu, [this] { showChoices(); });
}

void ChoiceWindow::showChoices()
{
    auto* bound = getParameter();
    const auto choices = bound != nullptr ? bound->getAllValueStrings() : choiceNames;

    // Without choices no menu opens, and inspect is not called either.
    if (choices.isEmpty())
        return;

    inspect();
    juce::PopupMenu menu;
    const int current = stepIndex();

    // Item ids start at 1 because the menu reports 0 when it is dismissed; the current choice is
    // ticked.
    for (int i = 0; i < choices.size(); ++i)
        menu.addItem (i + 1, choices[i], true, i == current);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                        [safe = juce::Component::SafePointer<ChoiceWindow> (this)] (int result)
                        {
                            // The window may be deleted while its menu is open, in which case the
                            // SafePointer is null and the answer is dropped.
                            if (safe != nullptr)
                                safe->choiceMade (result);
                        });
}

void ChoiceWindow::setSpokenValue (const juce::String& text)
{
    if (getParameter() != nullptr)
    {
        ParamWidget::setSpokenValue (text);
        return;
    }

    // Text that matches no name gives -1 and leaves the choice as it was.
    if (const int i = choiceNames.indexOf (text.trim(), true); i >= 0)
        setStepIndex (i);
}

void ChoiceWindow::choiceMade (int itemId)
{
    // A dismissed menu skips this step but still goes through the check below.
    if (itemId >= 1)
        setStepIndex (itemId - 1);

    // The pointer left for the list and may be anywhere once it closes: the help follows it,
    // unless the window is still under it or was opened from the keyboard.
    if (! isMouseOver (true) && ! hasKeyboardFocus (true))
        announceLeft (*this);
}

void ChoiceWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    stepByWheel (*this, wheelAccumulator, wheel.deltaY);
}

} // namespace tsl::ui
