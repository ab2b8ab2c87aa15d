#include "ProcessorTestSupport.h"
#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#if JUCE_LINUX
    #include <sys/resource.h>
#endif

namespace
{
/** Page faults this thread has taken so far; -1 where the system does not say, and under a
    user-mode emulator (TESSALOOM_EMULATED set), whose own translation of code it first meets
    faults pages in this thread. */
long pageFaultsOfThisThread()
{
    if (std::getenv ("TESSALOOM_EMULATED") != nullptr)
        return -1;

#if JUCE_LINUX
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
#else
    return -1;
#endif
}

/** A host's transport, rolling: the analyzer asks it where the song is every block. */
struct RollingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSeconds (12.5);
        return info;
    }
};
} // namespace

class ProcessBlockRealtime : public ::testing::TestWithParam<std::tuple<bool, int, int, LinkGroup>> {};

// The audio thread never allocates, frees or blocks on a lock, in either role, in HOST or a
// group, asking the host's play head where the song is; a tap's first block writes only into
// memory touched when its slot was claimed.
TEST_P (ProcessBlockRealtime, AllocatesNothingAndTakesNoLock)
{
    const auto [analyzer, blockSize, channels, link] = GetParam();
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    fillNoise (buffer, blockSize);

    // The code's own pages come in with the first block any instance plays: played first.
    {
        TessaloomProcessor warm;
        ASSERT_TRUE (warm.setBusesLayout (layoutOf (channels)));
        warm.setLinkGroup (link);
        switchRole (warm, analyzer);
        warm.prepareToPlay (48000.0, blockSize);
        warm.processBlock (buffer, midi);
        warm.releaseResources();
    }

    TessaloomProcessor p;
    RollingPlayHead head;
    p.setPlayHead (&head);
    ASSERT_TRUE (p.setBusesLayout (layoutOf (channels)));
    p.setLinkGroup (link);
    switchRole (p, analyzer);
    p.prepareToPlay (48000.0, blockSize);
    ASSERT_EQ (p.getRegistry().isShared(), link != LinkGroup::host);

    for (int block = 0; block < 3; ++block)
    {
        const auto faultsBefore = pageFaultsOfThisThread();
        const RealtimeGuard guard;
        p.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.locks(), 0);

        if (! analyzer)
        {
            EXPECT_EQ (pageFaultsOfThisThread() - faultsBefore, 0) << "block " << block;
        }
    }

    p.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BothRoles, ProcessBlockRealtime,
    ::testing::Combine (::testing::Bool(),
                        ::testing::Values (1, 64, 512, 4096),
                        ::testing::Values (1, 2),
                        ::testing::Values (LinkGroup::host, LinkGroup::a)));
