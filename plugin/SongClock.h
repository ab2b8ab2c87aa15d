#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/**
    Where in the song the analyzer's input was: for each of its last blocks,
    the frame of the own input it began at and the host's time then. The
    audio thread notes each block before writing it; the analysis thread
    asks where the song was at a frame, and whether it played on without a
    break (no stop, jump or loop) since an earlier one.

    [writer: the audio thread, allocates nothing and never waits; reader: one other thread]
*/
class SongClock
{
public:
    static constexpr int kBlocks = 1024;

    /** [audio thread] A block of `frames` frames from `firstFrame` on, heard at `seconds` of the
        song; `seconds` below 0 when the transport is stopped or the host gives no time. */
    void noteBlock (uint64_t firstFrame, int frames, double seconds, double sampleRate) noexcept;

    struct Moment
    {
        /** The song played on from `from` to `to` without a break, every block of it noted. */
        bool rolling = false;
        /** The song's time at frame `to`, when rolling. */
        double seconds = 0.0;
    };

    /** [reader] Where the song was at frame `to`, and whether it rolled on from frame `from`. */
    Moment between (uint64_t from, uint64_t to) const noexcept;

private:
    struct Block
    {
        /** Odd while the block is being noted; its count of notes otherwise. */
        std::atomic<uint64_t> version { 0 };
        std::atomic<uint64_t> firstFrame { 0 };
        std::atomic<int> frames { 0 };
        std::atomic<double> seconds { -1.0 };
        /** The song went on from the block before without a break. */
        std::atomic<bool> continues { false };
    };

    struct Read
    {
        uint64_t firstFrame = 0;
        int frames = 0;
        double seconds = -1.0;
        bool continues = false;
    };

    bool read (uint64_t note, Read& out) const noexcept;

    std::array<Block, kBlocks> blocks;
    std::atomic<uint64_t> notes { 0 };
    std::atomic<double> rate { 48000.0 };

    // Audio thread only.
    double lastEnd = -1.0;
};
