#include "ui/Panel.h"

#include "plugin/AnalysisSettings.h"
#include "plugin/LinkGroup.h"
#include "ui/ControlTable.h"
#include "ui/FaceplateLegends.h"
#include "ui/HelpTexts.h"
#include "ui/PanelImages.h"
#include "ui/Palette.h"
#include "ui/WindowVisibility.h"

namespace tsl::ui
{
Panel::Panel (PanelHost& hostToUse, std::function<void()> rescale)
    : host (hostToUse), rescaleEditor (std::move (rescale))
{
    faceImages = { loadPanelImage ("face"), loadPanelImage ("face_tap") };
    analyzerFace = host.isAnalyzer();

    buildControls();

    for (size_t i = 0; i < choiceWindows.size(); ++i)
    {
        auto& window = choiceWindows[i];
        const auto& place = layout::choiceWindows[i];
        window.setBounds (toInt (place.bounds));
        window.controlKey = place.key;
        window.label = place.title;
        window.bindParameter (host.parameter (place.key));
        addAndMakeVisible (window);
        analyzerParts.push_back (&window);
    }

    buildLinkWindow();
    help.setBounds (toInt (layout::helpWindow));
    bandReadout.setBounds (toInt (layout::bandReadout));
    screen.setBounds (toInt (layout::screen));
    screen.onHelp = [this] (const juce::String& title, const juce::String& text) { showHelp (title, {}, text); };
    screen.onLeave = [this] { showDefaultHelp(); };

    for (juce::Component* part : { static_cast<juce::Component*> (&help), static_cast<juce::Component*> (&bandReadout), static_cast<juce::Component*> (&screen) })
    {
        addAndMakeVisible (part);
        analyzerParts.push_back (part);
    }

    auditionKey.labelHeight = 11.5f;
    placeKey (resetKey, layout::resetKeyCap, "reset");
    placeKey (noneKey, layout::noneKeyCap, "none");
    placeKey (worstKey, layout::worstKeyCap, "worst");
    placeKey (songKey, layout::songKeyCap, "song");
    placeKey (auditionKey, layout::auditionKeyCap, "aud");

    resetKey.onPress = [this] (juce::ModifierKeys) { host.requestReset(); };
    noneKey.onPress = [this] (juce::ModifierKeys)
    {
        untickAll();
        screen.clearBand();
    };
    worstKey.onPress = [this] (juce::ModifierKeys)
    {
        uint64_t a = 0, b = 0;

        if (! screen.worstPair (a, b))
            return;

        untickAll();
        host.setTicked (a, true);
        host.setTicked (b, true);
        screen.clearBand();
    };
    songKey.onPress = [this] (juce::ModifierKeys)
    {
        screen.setSongView (! screen.isSongView());
        songKey.setLit (screen.isSongView());
    };
    songKey.onKeyPress = [this] { songKey.onPress ({}); };
    songKey.accessibleState = [this] { return juce::String (screen.isSongView() ? "on" : "off"); };
    auditionKey.onPress = [this] (juce::ModifierKeys mods) { auditionPressed (mods.isShiftDown()); };
    auditionKey.onRelease = [this] { auditionReleased(); };
    // From the keyboard, where a key cannot be held, a press latches or releases it.
    auditionKey.onKeyPress = [this] { auditionPressed (true); };
    auditionKey.accessibleState = [this] { return juce::String (host.isAuditionHeld() ? "held" : "off"); };

    buildTrackRows();

    powerLamp.setCentre (static_cast<int> (layout::powerLamp.x), static_cast<int> (layout::powerLamp.y));
    powerLamp.setTitle ("POWER");
    auditionLamp.setTitle ("AUDITION");
    powerLamp.setLevel (1.0f);
    auditionLamp.setCentre (static_cast<int> (layout::auditionLamp.x), static_cast<int> (layout::auditionLamp.y));

    for (auto* lamp : { &powerLamp, &auditionLamp })
    {
        addAndMakeVisible (lamp);
        analyzerParts.push_back (lamp);
    }

    buildTapFace();

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    orderFocus();

    setSize (faceBounds().getWidth(), faceBounds().getHeight());
    applyFace();
    showDefaultHelp();
    refresh();
    startTimer (kRefreshMs);
}

Panel::~Panel()
{
    stopTimer();
    // Closing the window ends any held or latched audition.
    host.setAuditionHeld (false);
}

// Makes one widget for each row of the control table. controls and controlFaces grow together, one
// entry each per row, because applyFace pairs them by index; a row that added to just one of them
// would shift the face of every later control.
void Panel::buildControls()
{
    for (const auto& row : kControlTable)
    {
        std::unique_ptr<ParamWidget> control;

        if (row.kind == ControlKind::twoWayToggle || row.kind == ControlKind::threeWayToggle)
        {
            auto toggle = std::make_unique<Toggle> (row.kind == ControlKind::twoWayToggle ? 2 : 3, row.topIsFirst);
            toggle->positionNames = juce::StringArray::fromTokens (row.positionLabels, "|", {});
            control = std::move (toggle);
            // The size must be set before the centre below, since setCentrePosition works from the
            // current size: a toggle centred on x 100 starts at 72.
            control->setSize (56, 56);
        }
        else
        {
            control = std::make_unique<FilmKnob> (row.kind, row.sweepDegrees);
        }

        control->setCentrePosition (juce::roundToInt (row.centre.x), juce::roundToInt (row.centre.y));
        control->controlKey = row.key;
        control->label = row.helpTitle;

        if (row.parameterId != nullptr)
            control->bindParameter (host.parameter (row.parameterId));

        addAndMakeVisible (*control);
        controlFaces.push_back (row.face);

        if (control->controlKey == "precision")
        {
            // The selector points at the preset the five parameters match, else where it was left.
            control->stepCount = 4;
            // Remembers the last preset matched. If the parameters matched preset 2 and one is
            // then changed, currentPrecision turns negative, the pointer stays at 2 and readText
            // says CUSTOM.
            control->readIndex = [this]
            {
                if (const int c = host.currentPrecision(); c >= 0)
                    precisionIndex = c;
                return precisionIndex;
            };
            control->writeIndex = [this] (int i)
            {
                precisionIndex = i;
                host.applyPrecision (juce::jlimit (0, 3, i));
            };
            control->readText = [this]
            {
                const int c = host.currentPrecision();
                return c < 0 ? juce::String ("CUSTOM") : juce::String (kPrecisionPresets[static_cast<size_t> (c)].name);
            };
        }

        controls.push_back (std::move (control));
    }
}

void Panel::buildLinkWindow()
{
    linkWindow.controlKey = "link";
    linkWindow.label = layout::linkWindowTitle;
    linkWindow.stepCount = kNumLinkGroups;

    for (const auto* name : kLinkGroupNames)
        linkWindow.choiceNames.add (name);

    linkWindow.readIndex = [this] { return host.linkGroup(); };
    linkWindow.writeIndex = [this] (int group) { host.setLinkGroup (group); };
    linkWindow.readText = [this] { return juce::String (kLinkGroupNames[static_cast<size_t> (linkGroupAt (host.linkGroup()))]); };
    addAndMakeVisible (linkWindow);
}

void Panel::orderFocus()
{
    // Reading order: the header, the screen, the track list row by row, then the printed
    // sections from left to right, each read in lines from the top down; a line is 40 pixels.
    const auto place = [this] (const juce::Component* c)
    {
        const int line = c->getBounds().getCentreY() / 40;

        if (c->getBottom() <= toInt (layout::screen).getY())
            return std::make_tuple (0, line, c->getX());

        if (c == &screen)
            return std::make_tuple (1, 0, 0);

        for (int row = 0; row < layout::trackRows; ++row)
            if (c == rows[static_cast<size_t> (row)].key.get() || c == rows[static_cast<size_t> (row)].strip.get())
                return std::make_tuple (2, row, c == rows[static_cast<size_t> (row)].strip.get() ? 1 : 0);

        // The centre decides the section, so a part that overlaps a frame's edge still belongs to
        // one section. Parts outside every frame come after the last section.
        for (size_t section = 0; section < layout::sectionFrames.size(); ++section)
            if (toInt (layout::sectionFrames[section].bounds).contains (c->getBounds().getCentre()))
                return std::make_tuple (3 + static_cast<int> (section), line, c->getX());

        return std::make_tuple (3 + static_cast<int> (layout::sectionFrames.size()), line, c->getX());
    };

    auto parts = getChildren();
    // The stable sort keeps parts with equal places in their child order.
    std::stable_sort (parts.begin(), parts.end(), [&] (const juce::Component* a, const juce::Component* b) { return place (a) < place (b); });
    // Counting starts at 1 because JUCE takes 0 to mean that no explicit order was set.
    int order = 1;

    for (auto* part : parts)
        part->setExplicitFocusOrder (order++);
}

// The key is made larger than its cap by the shadow margin, and gets the same margin so that its
// focus outline shrinks back to the cap; the two must stay equal. The legend doubles as the help
// title, so it has to be set before this call.
void Panel::placeKey (Key& key, layout::Box cap, const juce::String& helpKey)
{
    key.setBounds (toInt (cap.expanded (layout::keyShadowMargin)));
    key.shadowMargin = layout::keyShadowMargin;
    setHelp (key, key.label, helpKey);
    addAndMakeVisible (key);
    analyzerParts.push_back (&key);
}

juce::Rectangle<int> Panel::faceBounds() const
{
    return toInt (analyzerFace ? layout::analyzerFace : layout::tapFace);
}

void Panel::applyFace()
{
    const auto face = analyzerFace ? layout::Face::analyzer : layout::Face::tap;

    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->setVisible (controlFaces[i] == face);

    for (auto* part : analyzerParts)
        part->setVisible (analyzerFace);

    for (auto* part : tapParts)
        part->setVisible (! analyzerFace);

    // LINK is on both faces, in a different place on each: Tab finds it where it is.
    linkWindow.setBounds (toInt (analyzerFace ? layout::analyzerLinkWindow : layout::tapLinkWindow));
    orderFocus();

    // An edit in progress is abandoned, not saved.
    nameEditor.setVisible (false);
    setSize (faceBounds().getWidth(), faceBounds().getHeight());
    repaint();
}

void Panel::showHelp (const juce::String& title, const juce::String& subtitle, const juce::String& body)
{
    help.setText (title, subtitle, body);
}

void Panel::showDefaultHelp()
{
    showHelp (DefaultHelp::title, DefaultHelp::subtitle, DefaultHelp::body);
}

void Panel::showHelpOf (juce::Component& part)
{
    // A control's help also shows its value, which changes as the user turns it; LINK's also
    // why its group could not be joined.
    if (auto* control = dynamic_cast<ParamWidget*> (&part))
    {
        const auto problem = control == &linkWindow ? host.linkProblem() : juce::String();
        showHelp (control->label, control->valueText(),
                  problem.isEmpty() ? helpTextFor (control->controlKey) : "Not joined: " + problem + ". " + helpTextFor (control->controlKey));
    }
    else
        showHelp (helpTitleOf (part), {}, helpTextFor (helpKeyOf (part)));
}

Key& Panel::getKey (const juce::String& helpKey)
{
    if (helpKey == "reset")
        return resetKey;
    if (helpKey == "none")
        return noneKey;
    if (helpKey == "worst")
        return worstKey;
    if (helpKey == "song")
        return songKey;
    return auditionKey;
}

ParamWidget* Panel::getControl (const juce::String& controlKey)
{
    for (auto& control : controls)
        if (control->controlKey == controlKey)
            return control.get();

    return nullptr;
}

ChoiceWindow* Panel::getChoiceWindow (const juce::String& key)
{
    if (key == linkWindow.controlKey)
        return &linkWindow;

    for (auto& window : choiceWindows)
        if (window.controlKey == key)
            return &window;

    return nullptr;
}

// Works on the table from the last analyzer refresh. Entries with an owner of 0 are passed over.
void Panel::untickAll()
{
    for (const auto& entry : trackTable)
        if (entry.ownerUid != 0)
            host.setTicked (entry.ownerUid, false);
}

// With the audition off, a plain press holds it and marks it momentary, so the release ends it; a
// latching press holds it unmarked, so the release changes nothing. With the audition on, either
// kind of press ends it and clears the mark, and the release that follows does nothing.
void Panel::auditionPressed (bool latching)
{
    // The plug-in's flag is the one truth: whatever ended a latch (a role switch, say), a
    // press on a key that is not held holds it.
    const bool held = host.isAuditionHeld();
    auditionMomentary = ! held && ! latching;
    host.setAuditionHeld (! held);
}

void Panel::auditionReleased()
{
    if (! auditionMomentary)
        return;

    auditionMomentary = false;
    host.setAuditionHeld (false);
}

void Panel::timerCallback()
{
    // Nobody sees a hidden window: it is neither refreshed nor drawn, and the analysis runs on.
    // JUCE's own flags cost nothing; the window system is asked four times a second while the
    // window is seen and twice a second while it is not.
    if (! isShownByJuce (*this))
    {
        seenOnScreen = false;
        lastAskedWindowSystem = 0;
        return;
    }

    if (const auto now = juce::Time::getMillisecondCounter(); now - lastAskedWindowSystem >= (seenOnScreen ? 250u : 500u))
    {
        lastAskedWindowSystem = now;
        seenOnScreen = isOnScreen (*this);
    }

    if (! seenOnScreen)
        return;

    // Only the analyzer's face shows the screen: the tap's face keeps no drawing thread.
    screen.setDrawnOffThread (host.isAnalyzer());
    refresh();
    repaintWhenTheWindowIsResized();
}

// The size is remembered, so each change costs one full redraw. The repaint goes to the peer's
// top-level component, as the undrawn area may lie outside the panel. Without a peer the panel is
// in no window yet.
void Panel::repaintWhenTheWindowIsResized()
{
    // When the host resizes our window itself, the area it exposes can reach JUCE before the
    // window's new size does and be clipped away, leaving part of a new face undrawn: once
    // the new size is known, the whole window is drawn again.
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    if (const auto size = juce::Point<int> (peer->getBounds().getWidth(), peer->getBounds().getHeight()); size != windowSize)
    {
        windowSize = size;
        peer->getComponent().repaint();
    }
}

void Panel::refresh()
{
    if (const bool analyzer = host.isAnalyzer(); analyzer != analyzerFace)
    {
        analyzerFace = analyzer;
        applyFace();

        if (rescaleEditor)
            rescaleEditor();
    }

    if (const int link = host.linkGroup(); link != shownLink)
    {
        shownLink = link;
        linkWindow.repaint();
    }

    if (! analyzerFace)
    {
        refreshTapFace();
        return;
    }

    host.readTracks (trackTable);
    refreshRows();
    screen.update (trackTable);

    const bool held = host.isAuditionHeld();
    auditionKey.setLit (held);
    auditionLamp.setLevel (held ? 1.0f : 0.0f);
    bandReadout.setText (screen.bandText(), held ? palette::glowOrange : palette::lcdInk);

    if (const int c = host.currentPrecision(); c != shownPrecision)
    {
        shownPrecision = c;

        if (auto* selector = getControl ("precision"))
            selector->repaint();
    }
}

void Panel::paint (juce::Graphics& g)
{
    const size_t face = analyzerFace ? 0 : 1;

    if (! faceImages[face].isValid())
        return;

    // Generated at the first paint of each face and kept from then on.
    if (! legendOverlays[face].isValid())
        legendOverlays[face] = generateLegendOverlay (analyzerFace ? layout::Face::analyzer : layout::Face::tap);

    // The face and its legends, resampled once per display scale and then copied pixel for pixel.
    const auto bounds = getLocalBounds().toFloat();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = juce::roundToInt (bounds.getWidth() * scale), h = juce::roundToInt (bounds.getHeight() * scale);
    auto& scaled = scaledFaces[face];

    // At a scale of 1.5 a face of 800 by 500 is kept as 1200 by 750. Drawing it below at 800/1200
    // cancels the display scale, so pixels map one to one. Moving to a display with another scale
    // changes w and h and rebuilds the image.
    if (scaled.getWidth() != w || scaled.getHeight() != h)
    {
        // The new image is not cleared, so the face has to be drawn over all of it before the
        // legends are blended on top.
        scaled = juce::Image (juce::Image::RGB, w, h, false);
        juce::Graphics sg (scaled);
        sg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        sg.drawImage (faceImages[face], { 0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h) }, juce::RectanglePlacement::stretchToFit);
        sg.drawImage (legendOverlays[face], { 0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h) }, juce::RectanglePlacement::stretchToFit);
    }

    // The screen paints every pixel inside its rounded corners opaquely over the face, so the face
    // is not drawn there; the clip keeps only whole device pixels out, so its edges stay exact.
    if (screen.isVisible() && screen.getParentComponent() == this)
    {
        const auto panel = screen.getBounds();
        // The two rectangles form a cross: one has full height but is narrower by the corner
        // radius at each side, the other full width but shorter. What remains is a square at each
        // corner, where the face must still be drawn to show behind the rounding.
        g.excludeClipRegion (panel.reduced (Screen::cornerRadius, 0));
        g.excludeClipRegion (panel.reduced (0, Screen::cornerRadius));
    }

    g.drawImageTransformed (scaled, juce::AffineTransform::scale (bounds.getWidth() / static_cast<float> (w), bounds.getHeight() / static_cast<float> (h)));
}

} // namespace tsl::ui
