// The named segment a link group lives in: who may open it, what is left alone, and that
// nothing stays behind.
#include "plugin/RegistryLayout.h"
#include "plugin/SharedSegment.h"
#include "plugin/TapRegistry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/** A name of this test program's own, removed before and after. */
struct TestName
{
    explicit TestName (const char* what) : name ("/tsltest-" + std::to_string (getpid()) + "-" + what) { shm_unlink (name.c_str()); }
    ~TestName() { shm_unlink (name.c_str()); }
    const std::string name;
};

bool exists (const std::string& name)
{
    const auto descriptor = shm_open (name.c_str(), O_RDONLY, 0);

    if (descriptor < 0)
        return false;

    close (descriptor);
    return true;
}

/** Makes a segment by hand, as another program might. */
void makeSegment (const std::string& name, off_t size, mode_t mode)
{
    const auto descriptor = shm_open (name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    ASSERT_GE (descriptor, 0);
    fchmod (descriptor, mode);
    ASSERT_EQ (ftruncate (descriptor, size), 0);
    close (descriptor);
}

constexpr uid_t kNobody = 65534;
} // namespace

TEST (SharedSegment, TwoViewsShareTheSlotsAndTheLastToGoRemovesIt)
{
    const TestName segment ("views");
    juce::String whyNot;
    auto first = TapRegistry::openNamed (segment.name, whyNot);
    ASSERT_NE (first, nullptr) << whyNot;
    auto second = TapRegistry::openNamed (segment.name, whyNot);
    ASSERT_NE (second, nullptr) << whyNot;

    struct stat info {};
    const auto descriptor = shm_open (segment.name.c_str(), O_RDONLY, 0);
    ASSERT_GE (descriptor, 0);
    fstat (descriptor, &info);
    close (descriptor);
    EXPECT_EQ (info.st_mode & 0777, 0600u) << "only this user may open it";
    EXPECT_EQ (static_cast<size_t> (info.st_size), sizeof (RegistryLayout));

    uint64_t uid = 0;
    const auto index = first->claim (uid);
    ASSERT_EQ (index, 0);
    const auto name = juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "berbass"));
    first->setName (index, name);
    const std::vector<float> block (300, 0.25f);
    first->slot (index).ring.write (block.data(), block.data(), 300);

    EXPECT_EQ (second->slot (index).ownerUid.load(), uid);
    EXPECT_EQ (second->getName (index), name);
    EXPECT_EQ (second->slot (index).ring.getWriteCount(), 300u);
    uint64_t other = uid;
    EXPECT_EQ (second->claim (other), 1) << "a claimed slot is not claimed twice";
    EXPECT_NE (other, uid) << "nor its uid";

    first.reset();
    EXPECT_TRUE (exists (segment.name)) << "the segment stays while a view of it lives";
    second.reset();
    EXPECT_FALSE (exists (segment.name)) << "and goes with the last";
}

// Another layout (another size, or a header of another version) is not touched: not mapped
// as ours, not removed.
TEST (SharedSegment, ASegmentOfAnotherLayoutIsLeftAlone)
{
    const TestName small ("small");
    makeSegment (small.name, 4096, 0600);
    juce::String whyNot;
    EXPECT_EQ (TapRegistry::openNamed (small.name, whyNot), nullptr);
    EXPECT_TRUE (whyNot.contains ("another size")) << whyNot;
    EXPECT_TRUE (exists (small.name));

    const TestName versioned ("version");
    {
        auto registry = TapRegistry::openNamed (versioned.name, whyNot);
        ASSERT_NE (registry, nullptr);
        // A second view keeps it while the first rewrites the header as a later build would.
        juce::String unused;
        auto keeper = SharedSegment::openNamed (versioned.name, sizeof (RegistryLayout), unused);
        ASSERT_NE (keeper, nullptr);
        static_cast<RegistryLayout*> (keeper->data())->header.version.store (RegistryLayout::kVersion + 1);
        registry.reset();

        EXPECT_EQ (TapRegistry::openNamed (versioned.name, whyNot), nullptr);
        EXPECT_TRUE (whyNot.contains ("another layout")) << whyNot;
        keeper->leaveNameAlone();
    }
    EXPECT_TRUE (exists (versioned.name)) << "a segment of another layout is not removed";
}

// A maker that died before sizing its segment leaves an empty one behind: it is made again.
TEST (SharedSegment, AnEmptySegmentLeftByADeadMakerIsMadeAgain)
{
    const TestName segment ("empty");
    makeSegment (segment.name, 0, 0600);
    juce::String whyNot;
    auto registry = TapRegistry::openNamed (segment.name, whyNot);
    ASSERT_NE (registry, nullptr) << whyNot;
    uint64_t uid = 0;
    EXPECT_EQ (registry->claim (uid), 0);
}

TEST (SharedSegment, ASegmentThatOthersMayOpenIsRefused)
{
    const TestName segment ("open");
    makeSegment (segment.name, static_cast<off_t> (sizeof (RegistryLayout)), 0666);
    juce::String whyNot;
    EXPECT_EQ (TapRegistry::openNamed (segment.name, whyNot), nullptr);
    EXPECT_TRUE (whyNot.contains ("another user or is open to others")) << whyNot;
    EXPECT_TRUE (exists (segment.name)) << "not ours to remove";
}

// Where the tests run as root: a segment another user made is refused, and another user
// cannot open ours.
TEST (SharedSegment, AnotherUserCannotOpenOursNorHandUsTheirs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "switching users needs root";

    const TestName theirs ("theirs");
    makeSegment (theirs.name, static_cast<off_t> (sizeof (RegistryLayout)), 0600);
    ASSERT_EQ (chown (("/dev/shm" + theirs.name).c_str(), kNobody, kNobody), 0);
    juce::String whyNot;
    EXPECT_EQ (TapRegistry::openNamed (theirs.name, whyNot), nullptr);
    EXPECT_TRUE (whyNot.contains ("another user")) << whyNot;

    const TestName ours ("ours");
    auto registry = TapRegistry::openNamed (ours.name, whyNot);
    ASSERT_NE (registry, nullptr) << whyNot;

    const auto child = fork();

    if (child == 0)
    {
        // As nobody: neither for writing nor for reading.
        if (setgid (kNobody) != 0 || setuid (kNobody) != 0)
            _exit (2);

        const auto forWriting = shm_open (ours.name.c_str(), O_RDWR, 0);
        const auto forReading = shm_open (ours.name.c_str(), O_RDONLY, 0);
        _exit (forWriting < 0 && forReading < 0 && errno == EACCES ? 0 : 1);
    }

    int status = -1;
    waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "another user opened the segment (2: could not switch user)";
}

TEST (SharedSegment, GroupNamesFitEveryPlatformAndNameTheUserAndLayout)
{
    for (int g = 1; g < kNumLinkGroups; ++g)
    {
        const auto name = TapRegistry::segmentName (linkGroupAt (g));
        EXPECT_LE (name.size(), 31u) << name;
        EXPECT_EQ (name[0], '/');
        EXPECT_NE (name.find ("tessaloom" + std::to_string (RegistryLayout::kVersion) + "-" + kLinkGroupNames[static_cast<size_t> (g)]), std::string::npos) << name;
        EXPECT_NE (name.find ("-" + std::to_string (geteuid())), std::string::npos) << name;
    }
}
