#pragma once

#include "ui/ChoiceWindow.h"
#include "ui/FilmKnob.h"
#include "ui/HelpUnderMouse.h"
#include "ui/HelpWindow.h"
#include "ui/Key.h"
#include "ui/Lamp.h"
#include "ui/LcdText.h"
#include "ui/PanelLayout.h"
#include "ui/Palette.h"
#include "ui/PanelHost.h"
#include "ui/TapMeter.h"
#include "ui/TapName.h"
#include "ui/Toggle.h"
#include "ui/TrackStrip.h"
#include "ui/screen/Screen.h"

#include <array>
#include <memory>
#include <vector>

namespace tsl::ui
{

/**
    The hardware front panel in one of its two faces: the analyzer face
    (controls, screen, help readout, track list and keys) or the small tap
    face (name, colour, meter, trim). It follows the "role" parameter, writes
    only parameters, the analyzer's ticked list, RESET and AUDITION and the
    registry's trim requests, and refreshes itself every 33 ms while anyone can
    see it. On a window its screen is drawn on the screen's own thread.

    [message thread]
*/
class Panel : public juce::Component,
              public HelpDisplay,
              private juce::Timer
{
public:
    static constexpr int kRefreshMs = 33;

    Panel (PanelHost& host, std::function<void()> rescaleEditor);
    ~Panel() override;

    bool isAnalyzerFace() const noexcept { return analyzerFace; }
    juce::Rectangle<int> faceBounds() const;

    void applyFace();
    void showHelp (const juce::String& title, const juce::String& subtitle, const juce::String& body);
    void showHelpOf (juce::Component& part) override;
    void showDefaultHelp() override;

    /** One refresh: the face, the track list or the tap face, the screen, AUDITION and PRECISION. */
    void refresh();

    void startNameEdit();
    void commitNameEdit();
    void cancelNameEdit();

    void paint (juce::Graphics&) override;

    // The parts, for tests and the screenshot tool.
    HelpWindow& getHelp() noexcept { return help; }
    Screen& getScreen() noexcept { return screen; }
    Key& getKey (const juce::String& helpKey);
    ParamWidget* getControl (const juce::String& controlKey);
    ChoiceWindow* getChoiceWindow (const juce::String& key);
    Key& getTrackKey (int row) noexcept { return *rows[static_cast<size_t> (row)].key; }
    TrackStrip& getTrackStrip (int row) noexcept { return *rows[static_cast<size_t> (row)].strip; }
    Key& getColourKey() noexcept { return colourKey; }
    TapName& getTapName() noexcept { return tapName; }
    TapMeter& getTapMeter() noexcept { return tapMeter; }
    LcdText& getTrimReadout() noexcept { return trimReadout; }
    LcdText& getBandReadout() noexcept { return bandReadout; }
    Lamp& getLinkedLamp() noexcept { return linkedLamp; }
    Lamp& getAuditionLamp() noexcept { return auditionLamp; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    const TrackTable& getTrackTable() const noexcept { return trackTable; }
    /** Held by a Shift-click or a role's own hold, not only while the key is down. */
    bool isAuditionLatched() const { return host.isAuditionHeld() && ! auditionMomentary; }

private:
    /** A layout rectangle in whole logical pixels. */
    static juce::Rectangle<int> toInt (layout::Box b)
    {
        return { juce::roundToInt (b.x), juce::roundToInt (b.y), juce::roundToInt (b.w), juce::roundToInt (b.h) };
    }

    void timerCallback() override;
    void repaintWhenTheWindowIsResized();

    void buildControls();
    /** Tab and Shift+Tab, and a screen reader, go through the controls in reading order. */
    void orderFocus();
    void placeKey (Key& key, layout::Box cap, const juce::String& helpKey);
    /** latching: a Shift-click or a press from the keyboard, which holds until pressed again. */
    void auditionPressed (bool latching);
    void auditionReleased();
    void untickAll();

    // Track list and tap face (PanelTracks.cpp).
    void buildTrackRows();
    void buildTapFace();
    void refreshRows();
    void refreshTapFace();
    void trackKeyPressed (int row);
    /** The name of the track a row shows, for screen readers. */
    juce::String trackRowName (int row) const;

    PanelHost& host;
    std::function<void()> rescaleEditor;
    juce::SharedResourcePointer<PanelLookAndFeel> look;

    std::array<juce::Image, 2> faceImages;
    std::array<juce::Image, 2> legendOverlays;
    std::array<juce::Image, 2> scaledFaces;
    bool analyzerFace = false;
    juce::Point<int> windowSize;
    bool seenOnScreen = false;
    juce::uint32 lastAskedWindowSystem = 0;

    std::vector<std::unique_ptr<ParamWidget>> controls;
    std::vector<layout::Face> controlFaces;
    std::vector<juce::Component*> analyzerParts, tapParts;
    std::array<ChoiceWindow, 6> choiceWindows;
    /** On both faces, placed by applyFace. */
    ChoiceWindow linkWindow;
    int shownLink = -1;
    void buildLinkWindow();
    HelpWindow help;
    LcdText bandReadout;
    Screen screen { host };
    Key resetKey { "key_small", "RESET", palette::cream };
    Key noneKey { "key_small", "NONE", palette::cream };
    Key worstKey { "key_small", "WORST", palette::cream };
    Key songKey { "key_small", "SONG", palette::cream };
    Key auditionKey { "key_aud", "AUDITION", palette::printInk };
    Lamp powerLamp, auditionLamp, linkedLamp;

    struct TrackRow
    {
        std::unique_ptr<Key> key;
        std::unique_ptr<TrackStrip> strip;
        int slot = -1;
    };

    TrackTable trackTable {};
    std::array<TrackRow, layout::trackRows> rows;
    TapName tapName;
    TapMeter tapMeter;
    LcdText trimReadout;
    Key colourKey { "trackkey_blue", {}, palette::printInk };
    juce::TextEditor nameEditor;

    /** The key is held down for a hold that ends when it is let go. */
    bool auditionMomentary = false;
    int precisionIndex = 1;
    int shownPrecision = -2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};

} // namespace tsl::ui
