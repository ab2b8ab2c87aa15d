#pragma once

#include "plugin/TessaloomProcessor.h"
#include "ui/Panel.h"
#include "ui/ProcessorPanelHost.h"

namespace tsl::ui
{

/**
    The plug-in's window, where the panel meets the processor: one panel, scaled to fit the primary display's
    working area (never larger than its native size, never below 60 %).

    [message thread]
*/
class TessaloomEditor : public juce::AudioProcessorEditor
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
    ProcessorPanelHost host;
    std::unique_ptr<Panel> panel;
    int fixedWidth = 0, fixedHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessaloomEditor)
};

} // namespace tsl::ui
