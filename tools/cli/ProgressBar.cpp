/*
 * Draws a text progress bar on standard error by rewriting a single line. update draws only on a
 * terminal, after a quiet first second and at most every 100 ms; finish blanks the line, and the
 * destructor calls it so an exception leaves no bar behind.
 */
#include "tools/cli/ProgressBar.h"

#include <cstdio>

#if JUCE_WINDOWS
    #include <io.h>
#else
    #include <unistd.h>
#endif

namespace tsl::cli
{
namespace
{
constexpr juce::uint32 kQuietMs = 1000;
constexpr juce::uint32 kRedrawMs = 100;
constexpr int kWidth = 40;

bool standardErrorIsTerminal()
{
#if JUCE_WINDOWS
    return _isatty (_fileno (stderr)) != 0;
#else
    return isatty (STDERR_FILENO) != 0;
#endif
}
} // namespace

ProgressBar::ProgressBar()
    : enabled (standardErrorIsTerminal()),
      startMs (juce::Time::getMillisecondCounter())
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update (double fraction)
{
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction keeps these intervals right when the millisecond counter wraps.
    if (! enabled || now - startMs < kQuietMs || (drawn && now - lastDrawMs < kRedrawMs))
        return;

    // A fraction of 0.5 gives 20 hashes, 20 dots and 50%.
    const auto filled = juce::jlimit (0, kWidth, juce::roundToInt (fraction * kWidth));
    std::fprintf (stderr, "\ranalysing [%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString (".", kWidth - filled).toRawUTF8(), juce::roundToInt (fraction * 100.0));
    std::fflush (stderr);
    drawn = true;
    lastDrawMs = now;
}

void ProgressBar::finish()
{
    if (! drawn)
        return;

    // The 60 blanks cover the bar's 57 characters at 100%.
    std::fprintf (stderr, "\r%s\r", juce::String::repeatedString (" ", kWidth + 20).toRawUTF8());
    std::fflush (stderr);
    drawn = false;
}

} // namespace tsl::cli
