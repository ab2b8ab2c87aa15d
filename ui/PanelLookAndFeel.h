#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/**
    The framework resolves every font by name through the default
    look-and-feel; this one serves the embedded typefaces under their own
    family names. While an instance lives it is the default: hold it through
    juce::SharedResourcePointer<PanelLookAndFeel> (every panel widget does).

    [message thread]
*/
class PanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PanelLookAndFeel();
    ~PanelLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PanelLookAndFeel)
};

} // namespace tsl::ui
