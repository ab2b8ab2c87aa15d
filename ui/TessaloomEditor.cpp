#include "ui/TessaloomEditor.h"

#include "ui/Palette.h"

namespace tsl::ui
{

TessaloomEditor::TessaloomEditor (TessaloomProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), host (processorToEdit)
{
    setOpaque (true);
    panel = std::make_unique<Panel> (host, [this] { rescale(); });
    addAndMakeVisible (*panel);
    rescale();
    startTimer (1000);
}

TessaloomEditor::~TessaloomEditor()
{
    panel.reset();
}

float TessaloomEditor::scaleFor (float w, float h, float availableWidth, float availableHeight)
{
    return juce::jlimit (0.6f, 1.0f, std::min ((availableWidth - 20.0f) / w, (availableHeight - 90.0f) / h));
}

void TessaloomEditor::rescale()
{
    // The panel's first refresh may follow a role the host switched meanwhile, before the
    // panel is ours; the constructor sizes the window right after.
    if (panel == nullptr)
        return;

    const auto face = panel->faceBounds();
    const auto width = static_cast<float> (face.getWidth()), height = static_cast<float> (face.getHeight());
    float scale = 1.0f;
    laidOutFor = displayArea();

    if (! laidOutFor.isEmpty())
        scale = scaleFor (width, height, static_cast<float> (laidOutFor.getWidth()), static_cast<float> (laidOutFor.getHeight()));

    panel->setTransform (juce::AffineTransform::scale (scale));
    panel->setBounds (face);
    fixedWidth = juce::roundToInt (width * scale);
    fixedHeight = juce::roundToInt (height * scale);
    setSize (fixedWidth, fixedHeight);
}

juce::Rectangle<int> TessaloomEditor::displayArea() const
{
    // The display the window is on, once it is on one; until then the primary display.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : nullptr;

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

void TessaloomEditor::timerCallback()
{
    // A window moved to another display takes the size that fits there.
    if (displayArea() != laidOutFor)
        rescale();
}

void TessaloomEditor::resized()
{
    // The window has one size per face. A host's size, converted back through
    // its content scale, can come out a pixel larger; taking it would let the
    // window grow with every change of scale.
    if (getWidth() != fixedWidth || getHeight() != fixedHeight)
        setSize (fixedWidth, fixedHeight);
}

void TessaloomEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette::editorBackground);
}

} // namespace tsl::ui

// The processor's editor is made here, where the panel meets the processor, so that the
// processor's own code includes no UI header.
juce::AudioProcessorEditor* TessaloomProcessor::createEditor()
{
    return new tsl::ui::TessaloomEditor (*this);
}
