#include "plugin/SongClock.h"

#include <cmath>

namespace
{
/** Two frames either way: a host may round its time to the sample. */
constexpr double kToleranceFrames = 2.0;
} // namespace

void SongClock::noteBlock (uint64_t firstFrame, int frames, double seconds, double sampleRate) noexcept
{
    const auto playing = seconds >= 0.0 && std::isfinite (seconds) && sampleRate > 0.0;
    const auto continues = playing && lastEnd >= 0.0 && std::abs (seconds - lastEnd) * sampleRate <= kToleranceFrames;
    lastEnd = playing ? seconds + frames / sampleRate : -1.0;

    const auto note = notes.load (std::memory_order_relaxed);
    auto& block = blocks[static_cast<size_t> (note % kBlocks)];
    const auto version = block.version.load (std::memory_order_relaxed);
    block.version.store (version + 1);
    block.firstFrame.store (firstFrame);
    block.frames.store (frames);
    block.seconds.store (playing ? seconds : -1.0);
    block.continues.store (continues);
    block.version.store (version + 2);
    rate.store (sampleRate);
    notes.store (note + 1);
}

bool SongClock::read (uint64_t note, Read& out) const noexcept
{
    const auto& block = blocks[static_cast<size_t> (note % kBlocks)];
    const auto before = block.version.load();

    if ((before & 1u) != 0 || before / 2 != note / kBlocks + 1)
        return false;

    out = { block.firstFrame.load(), block.frames.load(), block.seconds.load(), block.continues.load() };
    return block.version.load() == before;
}

SongClock::Moment SongClock::between (uint64_t from, uint64_t to) const noexcept
{
    const auto count = notes.load();

    if (count == 0 || to == 0 || from >= to)
        return {};

    // Back from the newest block to the one holding the last frame before `to`, then on back to
    // the one holding `from`: every block between must have played on from the one before it.
    Moment moment;
    bool found = false;

    for (auto note = count; note-- > 0 && count - note <= static_cast<uint64_t> (kBlocks);)
    {
        Read block;

        if (! read (note, block) || block.seconds < 0.0)
            return {};

        if (! found)
        {
            if (block.firstFrame >= to)
                continue;

            found = true;
            moment.seconds = block.seconds + static_cast<double> (to - block.firstFrame) / rate.load();
        }

        if (block.firstFrame <= from)
        {
            moment.rolling = true;
            return moment;
        }

        if (! block.continues)
            return {};
    }

    return {};
}
