#pragma once

#include "ui/ParamWidget.h"

#include <array>

namespace tsl::ui
{

/**
    A bat toggle with two or three positions, counted from the top (0 = bat
    up). The top position is the parameter's highest index unless topIsFirst.
    Click flips a two-way toggle; a three-way one moves towards the half
    clicked. Each change is a complete gesture.

    [message thread]
*/
class Toggle : public ParamWidget
{
public:
    Toggle (int positions, bool topIsFirst);

    int position() const;
    void setPosition (int p);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::array<juce::Image, 3> images;
    int positions;
    bool topIsFirst;
    int dragStartPosition = 0;
};

} // namespace tsl::ui
