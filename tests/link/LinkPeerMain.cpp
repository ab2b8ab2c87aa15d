// The other process of the link tests: taps, an analyzer, or a writer of random bytes, in a
// link group, commanded by lines on standard input (see PeerProcess).
#include "PeerTracks.h"

#include "plugin/RegistryLayout.h"
#include "plugin/SharedSegment.h"
#include "plugin/TessaloomProcessor.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <poll.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Taps = std::vector<std::unique_ptr<TessaloomProcessor>>;

// A name that matches no entry gives HOST instead of an error, so a peer started with a misspelt
// group still runs and answers, but not in the group that was meant.
LinkGroup groupNamed (const std::string& name)
{
    for (int i = 0; i < kNumLinkGroups; ++i)
        if (name == kLinkGroupNames[static_cast<size_t> (i)])
            return linkGroupAt (i);

    return LinkGroup::host;
}

// Announces the taps on one line, the word "uids" and then each uid in hex in the order the taps
// were made. The parent skips the first word and ticks tracks by the rest.
Taps makeTaps (LinkGroup group, int count)
{
    Taps taps;

    for (int i = 0; i < count; ++i)
    {
        auto tap = std::make_unique<TessaloomProcessor>();
        tap->setLinkGroup (group);
        tap->setTrackName (linktest::kNames[static_cast<size_t> (i % linktest::kTracks)], true);
        // Only the name wraps round: a fourth tap would be "Kick" again but have colour 6. The
        // stepped test expects colours 3, 4 and 5.
        tap->setColour (3 + i);
        tap->prepareToPlay (linktest::kRate, linktest::kBlock);
        taps.push_back (std::move (tap));
    }

    std::cout << "uids";

    for (const auto& tap : taps)
        std::cout << ' ' << juce::String::toHexString (static_cast<juce::int64> (tap->getUid())).toStdString();

    // The flush matters here and in the other answers: standard output is a pipe, and an unflushed
    // line would leave the parent waiting until its read times out.
    std::cout << std::endl;
    return taps;
}

/** Plays one block through every tap; true when each passed its input through bit for bit. */
bool playBlock (Taps& taps, int64_t position)
{
    juce::AudioBuffer<float> block (2, linktest::kBlock), input (2, linktest::kBlock);
    juce::MidiBuffer midi;
    bool untouched = true;

    for (size_t i = 0; i < taps.size(); ++i)
    {
        linktest::fillTrackBlock (block, static_cast<int> (i % linktest::kTracks), position);
        // processBlock works in place, so the input has to be copied first to have something to
        // compare with.
        input.makeCopyOf (block);
        taps[i]->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            untouched = untouched && std::memcmp (block.getReadPointer (c), input.getReadPointer (c), sizeof (float) * linktest::kBlock) == 0;
    }

    return untouched;
}

// Both the pause and the stop check of the loops that call it. A timeout gives false; a closed
// pipe wakes poll and reads 0 bytes, which gives true, so "quit", "q" and a parent that has gone
// all end the loop.
bool inputEnded (int timeoutMs)
{
    pollfd ready { STDIN_FILENO, POLLIN, 0 };

    if (poll (&ready, 1, timeoutMs) <= 0)
        return false;

    char c = 0;
    return read (STDIN_FILENO, &c, 1) <= 0 || c == 'q';
}

// Nothing moves here except on a command, which keeps this process in lockstep with the parent's
// analyzer. Other lines get no answer.
int stepped (LinkGroup group)
{
    auto taps = makeTaps (group, linktest::kTracks);
    int64_t position = 0;

    for (std::string line; std::getline (std::cin, line) && line != "quit";)
    {
        if (line == "block")
        {
            std::cout << (playBlock (taps, position) ? "ok" : "changed") << std::endl;
            // Must advance as the parent counts: its block 200 starts at sample 102400 here too.
            position += linktest::kBlock;
        }
        else if (line == "timer")
        {
            std::cout << "trims";

            for (auto& tap : taps)
            {
                // The callback runs before the trim is read, because it is what takes up a trim
                // left pending in the slot.
                tap->timerCallback();
                std::cout << ' ' << tap->getLiveValues().trim->load();
            }

            std::cout << std::endl;
        }
    }

    return 0;
}

int live (LinkGroup group, int count)
{
    auto taps = makeTaps (group, count);
    std::atomic<bool> stop { false };

    // About as a host's audio thread: a block every 10 ms.
    std::thread audio ([&]
    {
        for (int64_t position = 0; ! stop.load(); position += linktest::kBlock)
        {
            playBlock (taps, position);
            // 512 samples at 48 kHz last about 10.7 ms.
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    });

    while (! inputEnded (100))
        for (auto& tap : taps)
            tap->timerCallback();

    // The thread uses taps and stop by reference, so it has to be joined before they go out of
    // scope.
    stop.store (true);
    audio.join();
    return 0;
}

int analyzer (LinkGroup group)
{
    TessaloomProcessor p;
    p.setLinkGroup (group);
    p.setParamPlain ("role", 1.0f);
    p.prepareToPlay (linktest::kRate, linktest::kBlock);
    std::cout << "ready" << std::endl;

    juce::AudioBuffer<float> block (2, linktest::kBlock);
    block.clear();
    juce::MidiBuffer midi;

    while (! inputEnded (10))
    {
        p.processBlock (block, midi);
        p.timerCallback();
    }

    p.releaseResources();
    return 0;
}

/** Writes random bytes into the segment until told to stop: most into the slots' fields and
    names, the rest anywhere. */
int scribble (const std::string& segmentName)
{
    juce::String whyNot;
    // Opened as bare memory, not through a registry, so the writer claims no slot of its own.
    auto segment = SharedSegment::openNamed (segmentName, sizeof (RegistryLayout), whyNot);

    if (segment == nullptr)
    {
        std::cout << "refused " << whyNot << std::endl;
        return 1;
    }

    std::cout << "ready" << std::endl;
    auto* bytes = static_cast<unsigned char*> (segment->data());
    std::mt19937_64 random (static_cast<uint64_t> (getpid()));
    const auto slotsStart = offsetof (RegistryLayout, slots);
    int64_t written = 0;

    while (! inputEnded (0))
    {
        for (int i = 0; i < 4096; ++i, ++written)
        {
            // One write in four may land on any byte, the header included; the others fall in the
            // first 512 bytes of a random slot.
            const auto anywhere = random() % 4 == 0;
            const auto offset = anywhere ? random() % segment->size()
                                         : slotsStart + (random() % RegistryLayout::kNumSlots) * sizeof (TapSlot) + random() % 512;
            reinterpret_cast<std::atomic<unsigned char>*> (bytes + offset)->store (static_cast<unsigned char> (random()), std::memory_order_relaxed);
        }

        std::this_thread::yield();
    }

    std::cout << "wrote " << written << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Has to outlive every processor, so it is made before any mode runs and goes after that mode
    // has returned.
    const juce::ScopedJuceInitialiser_GUI juce;
    const std::vector<std::string> args (argv + 1, argv + argc);

    if (args.size() == 2 && args[0] == "stepped")
        return stepped (groupNamed (args[1]));

    if (args.size() == 3 && args[0] == "live")
        return live (groupNamed (args[1]), std::stoi (args[2]));

    if (args.size() == 2 && args[0] == "analyzer")
        return analyzer (groupNamed (args[1]));

    if (args.size() == 2 && args[0] == "scribble")
        return scribble (args[1]);

    std::cerr << "usage: tessaloom_link_peer stepped GROUP | live GROUP COUNT | analyzer GROUP | scribble SEGMENT\n";
    return 2;
}
