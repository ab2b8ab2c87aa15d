/*
 * Sets out the panel's widgets in fixed states on one component and saves a picture of it, with no
 * window opened. The Gallery constructor places them row by row with a running x, and notes a
 * caption for most and a dark rectangle for those that sit in a window; paint draws these notes
 * under the child widgets. main keeps a processor alive for the parameters some widgets bind to,
 * takes the snapshot and writes it as PNG. It returns 2 for a wrong argument count, 1 when the
 * picture cannot be written and 0 otherwise.
 */
#include "tools/harness/SyntheticMouse.h"

#include "plugin/TessaloomProcessor.h"
#include "tools/png/PngFile.h"
#include "ui/ChoiceWindow.h"
#include "ui/FilmKnob.h"
#include "ui/HelpWindow.h"
#include "ui/Key.h"
#include "ui/Lamp.h"
#include "ui/LcdText.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelImages.h"
#include "ui/Palette.h"
#include "ui/Toggle.h"

#include <iostream>

namespace
{
using namespace tsl::ui;

/** Every widget kind in every state, on a piece of faceplate, each under a caption. */
class Gallery : public juce::Component
{
public:
    explicit Gallery (TessaloomProcessor& processor)
    {
        setSize (1200, 560);
        auto& tree = processor.getParameterState();

        int x = 20;
        for (const float value : { 0.0f, 0.5f, 1.0f })
        {
            auto& knob = add (std::make_unique<FilmKnob> (ControlKind::largeKnob, 300), x, 40, "knobM " + juce::String (value, 1));
            // Each knob lets go of the shared parameter before the next one sets it, and
            // frozenValue then binds it to one of its own, so that three knobs can stand at three
            // values in one picture.
            knob.bindParameter (tree.getParameter ("sens"));
            knob.setNormalisedValue (value);
            knob.bindParameter (nullptr);
            frozenValue (knob, value);
            x += 90;
        }

        for (const float value : { 0.0f, 0.5f, 1.0f })
        {
            auto& knob = add (std::make_unique<FilmKnob> (ControlKind::smallKnob, 300), x, 47, "knobS " + juce::String (value, 1));
            frozenValue (knob, value);
            x += 80;
        }

        for (int i = 0; i < 4; ++i)
        {
            auto& selector = add (std::make_unique<FilmKnob> (ControlKind::selector, 150), x, 42, "selL " + juce::String (i));
            selector.stepCount = 4;
            // Captures i by value: the function is kept by the widget and outlives the loop.
            selector.readIndex = [i] { return i; };
            x += 80;
        }

        x = 20;
        for (int lever = 0; lever < 2; ++lever)
        {
            auto& toggle = add (std::make_unique<Toggle> (2, true), x, 150, "2-way " + juce::String (lever));
            toggle.stepCount = 2;
            toggle.readIndex = [lever] { return lever; };
            x += 80;
        }

        for (int lever = 0; lever < 3; ++lever)
        {
            auto& toggle = add (std::make_unique<Toggle> (3, true), x, 150, "3-way " + juce::String (lever));
            toggle.stepCount = 3;
            toggle.readIndex = [lever] { return lever; };
            x += 80;
        }

        x = 460;
        for (int level = 0; level < 3; ++level)
        {
            // Placed by its centre, so it cannot go through add; the same steps are done by hand.
            // The centre must be set before the bounds are taken for the caption.
            auto lamp = std::make_unique<Lamp>();
            lamp->setCentre (x, 175);
            lamp->setLevel (0.5f * static_cast<float> (level));
            captions.add ({ "lamp " + juce::String (0.5f * static_cast<float> (level), 1), lamp->getBounds().translated (-6, 40) });
            addAndMakeVisible (*lamp);
            parts.push_back (std::move (lamp));
            x += 60;
        }

        x = 20;
        for (int state = 0; state < 2; ++state)
        {
            // State 0 is up and state 1 held down; this key is not shown lit.
            auto& key = addKey ("key_small", "RESET", palette::cream, { x, 250, 76, 42 }, state == 1, false);
            juce::ignoreUnused (key);
            x += 90;
        }

        for (int state = 0; state < 3; ++state)
        {
            // State 0 is up, 1 is held down and 2 is lit; the label height is set on the key that
            // addKey returns.
            addKey ("key_aud", "AUDITION", palette::printInk, { x, 240, 112, 60 }, state == 1, state == 2).labelHeight = 11.5f;
            x += 125;
        }

        x = 20;
        for (int colour = 0; colour < 8; ++colour)
        {
            for (int state = 0; state < 3; ++state)
            {
                // Keys are 46 wide but 40 apart, so neighbours' bounds overlap by 6. Eight colours
                // of 3 x 40 + 4 = 124 put the last key at 968, ending at 1014 of the 1200.
                addKey (juce::String ("trackkey_") + trackColourName (colour), {}, palette::printInk, { x, 340, 46, 40 }, state == 1, state == 2);
                x += 40;
            }
            x += 4;
        }

        auto& choice = add (std::make_unique<ChoiceWindow>(), 20, 440, "choice window");
        choice.setBounds (20, 440, 136, 22);
        choice.bindParameter (tree.getParameter ("window"));
        // Taken after setBounds, so that paint fills the dark rectangle exactly behind the widget.
        windows.add (choice.getBounds());

        auto lcd = std::make_unique<LcdText>();
        lcd->setBounds (180, 440, 150, 22);
        lcd->setText ("Cut Bass around 315 Hz, or low-pass it", palette::glowOrange);
        windows.add (lcd->getBounds());
        captions.add ({ "LCD text, cut with an ellipsis", lcd->getBounds().translated (0, 26) });
        addAndMakeVisible (*lcd);
        parts.push_back (std::move (lcd));

        auto help = std::make_unique<HelpWindow>();
        help->setBounds (350, 430, 690, 44);
        help->setText ("SENSITIVITY", "50", "How readily overlap is flagged. Higher marks more bands as crowded or masking; lower keeps only the worst. "
                                            "A body longer than three lines is cut at the third, however much room there is.");
        windows.add (help->getBounds());
        captions.add ({ "help readout", help->getBounds().translated (0, 50) });
        addAndMakeVisible (*help);
        parts.push_back (std::move (help));
    }

    // Runs before the children paint, so the plate, then the windows, then the captions all lie
    // beneath the widgets.
    void paint (juce::Graphics& g) override
    {
        // A blank stretch of the tap faceplate, right of its windows, as the backdrop.
        const auto plate = loadPanelImage ("face_tap");
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Stretches a 340 x 100 piece of the plate over the whole component, about 3.5 times
        // across and 5.6 times down.
        g.drawImage (plate, 0, 0, getWidth(), getHeight(), 720, 40, 340, 100);

        for (const auto& window : windows)
        {
            g.setColour (juce::Colour (0xff0c0f0e));
            g.fillRoundedRectangle (window.toFloat(), 3.0f);
        }

        g.setFont (makePanelFont ("Medium", 9.2f));
        g.setColour (palette::legendInk);

        // At least 120 wide, so that a caption is not cut to the width of a narrow widget such as
        // a 46-pixel key.
        for (const auto& caption : captions)
            g.drawText (caption.text, caption.area.withHeight (12).withWidth (juce::jmax (caption.area.getWidth(), 120)), juce::Justification::topLeft, false);
    }

private:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    // Takes ownership and returns the widget by its own type for further setting up. The reference
    // stays good as parts grows, since only the pointers move. The caption is placed from the
    // bounds at this moment, so a later change of size does not move it.
    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, int x, int y, const juce::String& caption)
    {
        widget->setTopLeftPosition (x, y);
        captions.add ({ caption, widget->getBounds().translated (0, widget->getHeight() + 4) });
        addAndMakeVisible (*widget);
        auto& result = *widget;
        parts.push_back (std::move (widget));
        return result;
    }

    Key& addKey (const juce::String& base, const juce::String& legend, juce::Colour colour, juce::Rectangle<int> bounds, bool pressed, bool lit)
    {
        auto key = std::make_unique<Key> (base, legend, colour);
        key->setBounds (bounds);
        key->setLit (lit);

        // The press needs the bounds set, and the point in the key's own coordinates: a 76 x 42
        // key is pressed at (38, 21). No release follows, so the key is still held when the
        // snapshot is taken.
        if (pressed)
            synthetic_mouse::press (*key, bounds.toFloat().getCentre() - bounds.getPosition().toFloat());

        // A pressed key is captioned as down even if it is lit too. The caption sits 2 pixels
        // below: a key at 250 of height 42 has it at 294.
        captions.add ({ pressed ? "down" : (lit ? "lit" : "up"), bounds.translated (0, bounds.getHeight() + 2) });
        addAndMakeVisible (*key);
        auto& result = *key;
        parts.push_back (std::move (key));
        return result;
    }

    /** An unbound continuous knob showing value: bound to a throw-away parameter of that value. */
    void frozenValue (FilmKnob& knob, float value)
    {
        // Numbered by the list's size before it is added: v0, v1 and so on. With a range of 0 to
        // 1, value is also the normalised position.
        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "v" + juce::String (frozen.size()), 1 }, "v",
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), value);
        knob.bindParameter (parameter.get());
        frozen.push_back (std::move (parameter));
    }

    // Declared before parts so that it is destroyed after them: the knobs go before the parameters
    // they are bound to.
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> frozen;
    // Owns the widgets, as addAndMakeVisible only attaches them to the parent.
    std::vector<std::unique_ptr<juce::Component>> parts;
    juce::Array<Caption> captions;
    juce::Array<juce::Rectangle<int>> windows;
};
} // namespace

/** Renders every widget kind in every state at twice the panel's resolution into the PNG named on the command line. */
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tessaloom_widget_gallery OUTPUT.png\n";
        return 2;
    }

    // Must come before any component is made and outlive them all; the inner block ends the
    // gallery, then the processor, while it still stands.
    const juce::ScopedJuceInitialiser_GUI juce;
    // An absolute path is taken as it is; a relative one starts from the working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    bool written = false;
    {
        TessaloomProcessor processor;
        Gallery gallery (processor);
        // The 1200 x 560 component becomes an image of 2400 x 1120 pixels.
        const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f);
        written = tsl::png::write (image, file);
    }

    if (! written)
    {
        std::cerr << "tessaloom_widget_gallery: cannot write " << file.getFullPathName() << '\n';
        return 1;
    }

    return 0;
}
