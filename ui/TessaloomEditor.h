#pragma once

#include "plugin/TessaloomProcessor.h"
#include "ui/Panel.h"
#include "ui/ProcessorPanelHost.h"

namespace tsl::ui
{

/**
    The plug-in's window, where the panel meets the processor: one panel, scaled to fit the working
    area of the display the window is on (never larger than its native size, never below 60 %),
    and sized again when the window moves to another display.

    [message thread]
*/
class TessaloomEditor : public juce::AudioProcessorEditor,
                        private juce::Timer
{
public:
    explicit TessaloomEditor (TessaloomProcessor& processor);
    ~TessaloomEditor() override;

    /** Sizes the window to the panel's current face. */
    void rescale();

    /** The scale for a face of width w and height h on a display whose working area is W x H. */
    static float scaleFor (float w, float h, float availableWidth, float availableHeight);

    Panel& getPanel() noexcept { return *panel; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    /** The working area of the display the window is on. */
    juce::Rectangle<int> displayArea() const;

    ProcessorPanelHost host;
    juce::Rectangle<int> laidOutFor;
    std::unique_ptr<Panel> panel;
    int fixedWidth = 0, fixedHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessaloomEditor)
};

} // namespace tsl::ui
