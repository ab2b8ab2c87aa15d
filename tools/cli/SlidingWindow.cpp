/*
 * Keeps the newest stretch of a stereo stream in one doubled ring per channel. push writes both
 * copies and moves the position that left() and right() read from.
 */
#include "tools/cli/SlidingWindow.h"

#include <algorithm>

namespace tsl::cli
{

SlidingWindow::SlidingWindow (int windowSize)
    : size (windowSize),
      leftStore (static_cast<size_t> (2 * windowSize), 0.0f),
      rightStore (static_cast<size_t> (2 * windowSize), 0.0f)
{
}

void SlidingWindow::push (const float* left, const float* right, int numSamples) noexcept
{
    // A push longer than the window only leaves its newest samples.
    if (numSamples > size)
    {
        left += numSamples - size;
        right += numSamples - size;
        numSamples = size;
    }

    while (numSamples > 0)
    {
        // A run stops at the ring's end. With size 4 and position 3, two samples go to slots 3 and
        // 7, then 0 and 4; reading from position 1 ends with both.
        const auto run = std::min (numSamples, size - position);

        for (auto* store : { &leftStore, &rightStore })
        {
            const auto* from = store == &leftStore ? left : right;
            std::copy_n (from, run, store->begin() + position);
            std::copy_n (from, run, store->begin() + position + size);
        }

        left += run;
        right += run;
        numSamples -= run;
        position = (position + run) % size;
    }
}

} // namespace tsl::cli
