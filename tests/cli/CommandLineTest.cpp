/*
 * Runs the command-line program as a separate process and judges it by what a user would see: exit
 * code, text on the two output streams, JSON report and PNG pictures. A test synthesises stems
 * from small signal functions, or damages good files byte by byte, into a scratch folder, starts
 * the program there and compares the results with exact expectations. Exit codes carry the
 * contract: 0 for success, 1 for a report that standard output or error would not take, 2 for
 * refused input or outputs, 3 for a grade that --fail-on watches. The folder is the state that the
 * steps of a test share, so stems have to be written before a run, captured text is overwritten by
 * the next one, and old reports must go before their absence is checked.
 */
#include "tools/cli/SongTime.h"
#include "tools/cli/TimelinePicture.h"
#include "tools/harness/ScratchFolder.h"
#include "ui/Palette.h"
#include "ui/screen/ScreenState.h"
#include "ui/screen/ValueFormatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <chrono>
#include <thread>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** The command under test: this build's, or the program TESSALOOM_COMMAND names (another
    build's, as the arm64 one under emulation). */
const char* commandPath()
{
    // Being static keeps the string alive after the return, so the pointer handed out stays valid
    // for the rest of the process. The environment is read at the first call; a later change to it
    // has no effect.
    static const std::string path = []
    {
        // A variable that is set but empty counts as unset and falls back to the built path. The
        // helpers change into the scratch folder before starting the program, so a relative path
        // given here would be looked up from there.
        const auto* given = std::getenv ("TESSALOOM_COMMAND");
        return std::string (given != nullptr && *given != 0 ? given : TESSALOOM_CLI_PATH);
    }();
    return path.c_str();
}

using Signal = std::function<float (int channel, double seconds)>;

// A 60 Hz sine under a decay that restarts twice a second. Half a second holds 30 whole cycles, so
// the sine is at zero where one beat ends and the next begins, and the restart makes no click. By
// then the decay has fallen to exp (-3), about 0.05.
float kickThump (int, double t)
{
    const auto beat = std::fmod (t, 0.5);
    return static_cast<float> (0.8 * std::exp (-beat * 6.0) * std::sin (twoPi * 60.0 * beat));
}

// Its 55 and 62 Hz parts lie on either side of the kick's 60 Hz, which is what makes the two
// clash. The three amplitudes add up to at most 0.8, below full scale. The channel is ignored, so
// left and right are identical, and the test that compares mono with stereo depends on that.
float bassLine (int, double t)
{
    return static_cast<float> (0.3 * std::sin (twoPi * 55.0 * t) + 0.3 * std::sin (twoPi * 62.0 * t) + 0.2 * std::sin (twoPi * 110.0 * t));
}

// The lowest note, 392 Hz, is far above the kick's 60 Hz, so the two share no band. The right
// channel is tuned 0.1 % higher (392 Hz becomes 392.392 Hz), so its channels differ. Six sines of
// 0.08 reach 0.48 at the most.
float keysChord (int channel, double t)
{
    double x = 0.0;
    for (const auto f : { 392.0, 494.0, 587.0, 784.0, 1175.0, 2349.0 })
        x += 0.08 * std::sin (twoPi * f * (channel == 0 ? 1.0 : 1.001) * t);
    return static_cast<float> (x);
}

// A tone at 5 kHz, far from the bass and the kick, for mixes that should have nothing flagged and
// for channels whose leaking in would show.
float highSine (int, double t)
{
    return static_cast<float> (0.5 * std::sin (twoPi * 5000.0 * t));
}

// What one run of the program left behind. The texts are copies, so an Outcome stays valid after
// another run has overwritten the files they came from.
struct Outcome
{
    // Stays at -1 for a process that did not end by exiting, a value no real exit code can have.
    int exitCode = -1;
    juce::String out, err;
};

/** A scratch folder with stems in it, and the program run from it. */
class CommandLine : public ::testing::Test
{
protected:
    // Declared before folder because members are initialised in the order of declaration, and
    // folder is taken from this one.
    const ScratchFolder scratch { "tessaloom-cli-test" };
    const juce::File folder = scratch.getFile();

    // A fatal failure here keeps the test body from running, so no test goes on to write stems
    // into a folder that does not exist.
    void SetUp() override { ASSERT_TRUE (folder.isDirectory()); }

    // Renders the signal at i / rate for each channel and writes it as 24-bit AIFF or WAV, chosen
    // by the extension. It returns the bare name it was given, so a call can stand directly in an
    // argument list: the program runs from the same folder. Use a name once per test, since a JUCE
    // file stream adds to the end of a file that already exists.
    juce::String writeStem (const juce::String& fileName, const Signal& signal, double seconds, double rate = 44100.0, int channels = 2)
    {
        const auto file = folder.getChildFile (fileName);
        std::unique_ptr<juce::AudioFormat> format;

        if (file.hasFileExtension ("aif;aiff"))
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();

        // The writer takes over the stream when it is created. The unique_ptr therefore has to let
        // go afterwards, or the stream would be deleted twice.
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), 24, {}, 0));
        EXPECT_NE (writer, nullptr);
        stream.release();

        // The length is cut to whole frames: 0.5 s at 44100 Hz gives 22050 of them, which is
        // 132300 bytes of 24-bit stereo.
        const auto length = static_cast<int> (seconds * rate);
        juce::AudioBuffer<float> audio (channels, length);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                audio.setSample (c, i, signal (c, i / rate));

        // The file is complete once the writer is destroyed on return, when its header gets the
        // final sizes. A caller can then read, patch or copy it at once.
        writer->writeFromAudioSampleBuffer (audio, 0, length);
        return fileName;
    }

    /** A 64-bit float WAVE file, which JUCE's own reader refuses; dataBytes overrides the data chunk's size. */
    juce::String writeFloat64Stem (const juce::String& fileName, const Signal& signal, double seconds, double rate = 44100.0,
                                   juce::int64 dataBytes = -1)
    {
        // The header is built by hand for two channels of 8-byte samples, 16 bytes a frame, so one
        // second at 44100 Hz makes 705600 bytes of audio.
        const auto frames = static_cast<int> (seconds * rate);
        juce::MemoryOutputStream out;
        const auto size = static_cast<int> (frames * 16);
        out.write ("RIFF", 4);
        // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the fmt chunk, 8
        // of the data chunk's header, then the audio. It stays true even when dataBytes makes the
        // data chunk lie.
        out.writeInt (36 + size);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format tag 3 is IEEE float, which together with the 64 bits given below marks the
        // samples as doubles.
        out.writeShort (3);
        out.writeShort (2);
        out.writeInt (static_cast<int> (rate));
        out.writeInt (static_cast<int> (rate) * 16);
        out.writeShort (16);
        out.writeShort (64);
        out.write ("data", 4);
        // Going through uint32 keeps the bit pattern of sizes beyond the range of int: 0xffffffff
        // is written as four 0xff bytes. A negative dataBytes asks for the true size, whereas 0
        // would be written as 0.
        out.writeInt (dataBytes >= 0 ? static_cast<int> (static_cast<juce::uint32> (dataBytes)) : size);

        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c)
                out.writeDouble (static_cast<double> (signal (c, i / rate)));

        // Replaces the whole file, so a loop can write the same name again with another header.
        folder.getChildFile (fileName).replaceWithData (out.getData(), out.getDataSize());
        return fileName;
    }

    // Wraps text as one shell word. Inside single quotes the shell leaves everything alone but the
    // quote itself, so each one closes the word, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'. Spaces, newlines and control characters reach the program unchanged, as
    // several cases need.
    static juce::String quoted (const juce::String& text)
    {
        return "'" + text.replace ("'", "'\\''") + "'";
    }

    /** The program started from the folder with these arguments, its output and messages
        thrown away: its process id, or -1 when it could not be started. */
    pid_t start (const std::vector<std::string>& arguments)
    {
        // The argument vector holds pointers into this string and into the caller's strings, so
        // both must outlive the spawn. The casts are needed because posix_spawn takes pointers to
        // non-const characters. The null at the end marks where the list stops.
        const std::string program = commandPath();
        std::vector<char*> argv { const_cast<char*> (program.c_str()) };
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        // The child inherits the working folder, so this process steps into the scratch folder for
        // the moment of the spawn and back again. The working folder belongs to the whole process:
        // nothing else in it may depend on that folder meanwhile.
        const auto here = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        pid_t child = 0;
        const auto spawned = posix_spawn (&child, program.c_str(), &actions, nullptr, argv.data(), environ);
        here.setAsCurrentWorkingDirectory();
        posix_spawn_file_actions_destroy (&actions);
        // posix_spawn returns an error number instead of setting -1, hence the comparison with 0.
        // The caller has to wait for the returned process, or it stays behind as a zombie.
        return spawned == 0 ? child : -1;
    }

    // Runs the program to its end through the shell, from the scratch folder, with each argument
    // quoted and the two output streams sent to files there, and returns the exit code with both
    // texts. Anything that needs another redirection, a raw byte name or a signal builds its own
    // command.
    Outcome run (const juce::StringArray& arguments)
    {
        const auto outFile = folder.getChildFile ("stdout.txt");
        const auto errFile = folder.getChildFile ("stderr.txt");
        // Changing folder first makes the bare stem names valid arguments, and the messages then
        // show them as typed, which the expected texts rely on.
        juce::String command = "cd " + quoted (folder.getFullPathName()) + " && " + quoted (commandPath());

        for (const auto& argument : arguments)
            command << " " << quoted (argument);

        // The shell empties both files before the program starts, so the text read back belongs to
        // this run alone.
        command << " > " << quoted (outFile.getFullPathName()) << " 2> " << quoted (errFile.getFullPathName());

        const auto status = std::system (command.toRawUTF8());
        Outcome outcome;
        // std::system gives a wait status, not an exit code: an exit with 3 has to be unpacked
        // before it can be compared. A program killed by a signal is reported by the shell as 128
        // plus the signal's number, so a crash does not pass for an expected code.
        outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        outcome.out = outFile.loadFileAsString();
        outcome.err = errFile.loadFileAsString();
        return outcome;
    }

    // The order fixes the slots the tests refer to: Kick is stem 0, Bass 1 and Keys 2. A braced
    // list is evaluated from left to right, and the names are arguments as they stand.
    juce::StringArray threeStems()
    {
        return { writeStem ("Kick.wav", kickThump, 4.0), writeStem ("Bass.wav", bassLine, 4.0), writeStem ("Keys.wav", keysChord, 4.0) };
    }
};

// A report without the list, or one that could not be parsed, gives a void value whose size is 0
// and whose array pointer is null. Tests that walk the array therefore assert beforehand that it
// is there or not empty.
juce::var flaggedOf (const juce::var& report)
{
    return report.getProperty ("flagged", {});
}

// Checks one report from both sides: the clash the signals were built to have is flagged with its
// advice, the pair that shares no band is not, and each flagged entry of the JSON is found again
// in the printed text.
TEST_F (CommandLine, ReportsTheBassAndKickClashWithItsAdviceAndNothingBetweenKickAndKeys)
{
    auto arguments = threeStems();
    arguments.addArray ({ "--json", "report.json" });
    const auto result = run (arguments);

    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.err.isEmpty()) << "no progress bar when standard error is not a terminal";

    const auto report = juce::JSON::parse (folder.getChildFile ("report.json"));
    ASSERT_TRUE (report.isObject());
    const auto flagged = flaggedOf (report);
    ASSERT_TRUE (flagged.isArray());
    ASSERT_GT (flagged.size(), 0);

    bool bassAndKick = false;

    for (const auto& entry : *flagged.getArray())
    {
        const auto masked = entry["masked"].toString(), masker = entry["masker"].toString();
        // Which of the two is the covered one is left open: the list holds both names, and the
        // advice is then checked against the roles the entry gives.
        const auto names = juce::StringArray { masked, masker };
        EXPECT_FALSE (names.contains ("Kick") && names.contains ("Keys")) << "kick and keys do not overlap";

        // Restricts the search to entries that start below 120 Hz, where the kick's 60 Hz and the
        // bass's lowest sines are.
        if (names.contains ("Kick") && names.contains ("Bass") && static_cast<double> (entry["lowHz"]) < 120.0)
        {
            bassAndKick = true;
            const auto advice = entry["advice"].toString();
            EXPECT_TRUE (advice.startsWith (masked + " is covered by " + masker + " ")) << advice;
            EXPECT_TRUE (advice.contains (". Cut " + masker + " around ")) << advice;
            EXPECT_TRUE (advice.endsWith (", or duck it from " + masked + ".")) << advice;
        }

        // The text report says the same as the JSON: the row, then its sentence.
        const auto row = entry["caption"].toString();
        // Formatted with the interface's own function, so the expected percentage is rounded in
        // the same way as the printed one.
        const auto percent = tsl::ui::formatPercentage (static_cast<float> (entry["coveredFraction"])) + "%";
        const auto lines = juce::StringArray::fromLines (result.out);
        int rowIndex = -1;

        // Caption, percentage and grade must stand in the same line, and the search stops at the
        // first line that has them. The caption alone could match another line of the report.
        for (int i = 0; i < lines.size() && rowIndex < 0; ++i)
            if (lines[i].contains (row) && lines[i].contains (percent) && lines[i].contains (entry["gradeName"].toString()))
                rowIndex = i;

        ASSERT_GE (rowIndex, 0) << row << " " << percent << "\n" << result.out;
        // The advice is expected on the very next line. Were the row the last one, the array would
        // give an empty string for the index past its end, and the comparison would fail without a
        // crash.
        EXPECT_EQ (lines[rowIndex + 1].trim(), entry["advice"].toString());
    }

    EXPECT_TRUE (bassAndKick) << result.out;

    // The whole final snapshot is there.
    const auto bands = static_cast<int> (report["bands"]["count"]);
    // The arrays counted below must have one value per band, so this number has to change with the
    // default band layout and they follow it.
    EXPECT_EQ (bands, 121);
    EXPECT_EQ (report["bands"]["centreHz"].size(), bands);
    EXPECT_EQ (report["ownLevelDb"].size(), bands);
    EXPECT_EQ (report["stems"].size(), 3);
    EXPECT_EQ (report["stems"][1]["name"].toString(), "Bass");
    EXPECT_EQ (report["stems"][1]["levelDb"].size(), bands);
    // Three stems make 3 * 2 / 2 = 3 unordered pairs. pairWorst also has 3 entries, but those are
    // the rows of a stem-by-stem matrix.
    EXPECT_EQ (report["pairs"].size(), 3);
    EXPECT_EQ (report["pairs"][0]["coverageBA"].size(), bands);
    EXPECT_EQ (report["pairWorst"].size(), 3);
    EXPECT_EQ (report["gradeThresholds"].size(), 3);
    EXPECT_EQ (report["settings"]["Integration"].toString(), "Hold");
    EXPECT_EQ (report["sampleRate"], juce::var (44100.0));
    // Without --focus the report has no focus entry, which the JSON reader gives as void.
    EXPECT_TRUE (report["focus"].isVoid());
    EXPECT_TRUE (result.out.contains ("Settings: STANDARD: "));
    EXPECT_TRUE (result.out.contains ("LOUDEST BAND"));
}

// Two sines a whole tone apart: their leakage plays across a wide run at the same
// saturated coverage, and the advice names the band where they are, not the run's lowest.
TEST_F (CommandLine, AdviceOnASaturatedRunNamesTheBandWhereTheCoveredTrackIs)
{
    const Signal low = [] (int, double t) { return static_cast<float> (0.5 * std::sin (twoPi * 100.0 * t)); };
    const Signal high = [] (int, double t) { return static_cast<float> (0.5 * std::sin (twoPi * 110.0 * t)); };
    const auto result = run ({ writeStem ("a.wav", low, 3.0), writeStem ("b.wav", high, 3.0), "--json", "sines.json" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto flagged = flaggedOf (juce::JSON::parse (folder.getChildFile ("sines.json")));
    ASSERT_TRUE (flagged.isArray());
    ASSERT_GT (flagged.size(), 0);
    // The peak has to lie near the two sines at 100 and 110 Hz. The run itself is more than 100 Hz
    // wide, so naming its lowest band would miss this range.
    const auto peakHz = static_cast<double> (flagged[0]["peakHz"]);
    EXPECT_GT (static_cast<double> (flagged[0]["highHz"]) - static_cast<double> (flagged[0]["lowHz"]), 100.0) << "a wide run";
    EXPECT_GT (peakHz, 95.0);
    EXPECT_LT (peakHz, 116.0);
    EXPECT_FALSE (result.out.contains (" 50 Hz")) << result.out;
    EXPECT_TRUE (result.out.contains ("around 105 Hz")) << result.out;
}

// Exit code 3 depends on the worst flagged grade being at least as bad as the one asked for:
// masking satisfies --fail-on crowded, but crowded does not satisfy --fail-on masking. The table
// also covers both spellings of the option, with a space and with =, and a grade in upper or mixed
// case.
TEST_F (CommandLine, FailOnExitsThreeOnlyWhenThatGradeOrWorseIsFlagged)
{
    // Three songs whose worst clash is masking (the bass over the kick), crowded (a loud tone
    // over a quiet one at its frequency for 4.5 s of 8) and nothing (far apart in frequency).
    const auto maskingSong = threeStems();
    const auto quietTone = [] (int, double t) { return static_cast<float> (0.05 * std::sin (twoPi * 440.0 * t)); };
    // Ten times the amplitude of the quiet tone, which is 20 dB, but for 4.5 of the 8 seconds, or
    // 56 % of the song. The covered share is what keeps this clash at crowded.
    const auto loudThenGone = [] (int, double t) { return t < 4.5 ? static_cast<float> (0.5 * std::sin (twoPi * 440.0 * t)) : 0.0f; };
    const juce::StringArray crowdedSong { writeStem ("Quiet.wav", quietTone, 8.0), writeStem ("Loud.wav", loudThenGone, 8.0) };
    const juce::StringArray cleanSong { writeStem ("Low.wav", bassLine, 2.0), writeStem ("High.wav", highSine, 2.0) };

    const struct
    {
        const char* what;
        // A reference to one of the lists above, which must outlive the table. Several cases share
        // a song, so its stems are written once.
        const juce::StringArray& song;
        juce::StringArray option;
        int exitCode;
        const char* says;
    } cases[] = {
        { "masking song, --fail-on masking", maskingSong, { "--fail-on", "masking" }, 3, "masking" },
        { "masking song, --fail-on crowded", maskingSong, { "--fail-on=crowded" }, 3, "masking" },
        { "crowded song, --fail-on crowded", crowdedSong, { "--fail-on", "Crowded" }, 3, "Quiet under Loud" },
        { "crowded song, --fail-on masking", crowdedSong, { "--fail-on", "MASKING" }, 0, "crowded" },
        { "clean song, --fail-on crowded", cleanSong, { "--fail-on", "crowded" }, 0, "Nothing flagged at this sensitivity." },
        { "a grade that does not exist", crowdedSong, { "--fail-on", "loud" }, 2, "--fail-on must be crowded or masking, not \"loud\"" },
        { "no grade", crowdedSong, { "--fail-on=" }, 2, "--fail-on needs a value" },
        { "a number", crowdedSong, { "--fail-on", "2" }, 2, "--fail-on must be crowded or masking" },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.song;
        arguments.addArray (c.option);
        const auto result = run (arguments);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.what << ": " << result.err;
        // A refused option is explained on standard error. The other outcomes, exit code 3
        // included, come with a full report on standard output, so the text is looked for there.
        EXPECT_TRUE ((c.exitCode == 2 ? result.err : result.out).contains (c.says)) << c.what << ": " << result.out << result.err;
    }
}

// With a focus there is one opponent, the sum of the other stems. The name is given in lower case
// to show that matching a stem ignores case.
TEST_F (CommandLine, FocusComparesOneTrackAgainstTheRest)
{
    auto arguments = threeStems();
    arguments.addArray ({ "--focus", "bass", "--json", "focus.json" });
    const auto result = run (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.contains ("FOCUS on Bass"));

    const auto report = juce::JSON::parse (folder.getChildFile ("focus.json"));
    // Slots count from 0 in the order of the arguments, so the second stem, Bass, is 1.
    EXPECT_EQ (static_cast<int> (report["focus"]["slot"]), 1);
    EXPECT_EQ (report["focus"]["coverage"].size(), 121);
    ASSERT_GT (flaggedOf (report).size(), 0);

    for (const auto& entry : *flaggedOf (report).getArray())
    {
        EXPECT_EQ (entry["masked"].toString(), "Bass");
        // The rest is no single stem, so its slot is -1, and the caption says "the rest" where a
        // name would stand.
        EXPECT_EQ (static_cast<int> (entry["maskerSlot"]), -1);
        EXPECT_TRUE (entry["caption"].toString().endsWith (" under the rest"));
    }
}

// The same bass is given as mono WAV, stereo AIFF and four-channel WAV, and the three must have
// identical levels. That holds if a mono stem feeds both channels and channels past the second are
// left out.
TEST_F (CommandLine, MonoStemsCountAsBothChannelsAndExtraChannelsAreIgnored)
{
    const auto mono = writeStem ("Mono.wav", bassLine, 1.0, 48000.0, 1);
    const auto stereo = writeStem ("Stereo.aiff", bassLine, 1.0, 48000.0, 2);
    // Channels 2 and 3 carry a 5 kHz tone, so using them would change the levels and break the
    // comparison with the stereo stem.
    const Signal firstTwoOfFour = [] (int channel, double t) { return channel < 2 ? bassLine (channel, t) : highSine (channel, t); };
    const auto four = writeStem ("Four.wav", firstTwoOfFour, 1.0, 48000.0, 4);
    // A shorter stem is padded with silence: the report covers the longest one.
    const auto shorter = writeStem ("Short.wav", highSine, 0.25, 48000.0, 2);

    const auto result = run ({ mono, stereo, four, shorter, "--json", "levels.json" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto report = juce::JSON::parse (folder.getChildFile ("levels.json"));
    // The short stem lasts 0.25 s, so a length of 1.0 s shows that the longest stem decides.
    EXPECT_NEAR (static_cast<double> (report["seconds"]), 1.0, 1e-9);
    // Turning the level arrays into text compares the bands in one go and exactly, with no
    // tolerance.
    const auto levels = [&report] (int stem) { return juce::JSON::toString (report["stems"][stem]["levelDb"], true); };
    EXPECT_EQ (levels (0), levels (1));
    EXPECT_EQ (levels (0), levels (2));
    EXPECT_EQ (report["stems"][3]["name"].toString(), "Short");
}

// Both fixtures hold a sine of known pitch and level, so one set of expectations checks the two
// decoders.
TEST_F (CommandLine, ReadsFlacAndOggVorbisStems)
{
    const auto fixtures = juce::File (TESSALOOM_FIXTURES_DIR);
    const auto result = run ({ fixtures.getChildFile ("sine440.flac").getFullPathName(),
                               fixtures.getChildFile ("sine440.ogg").getFullPathName(),
                               "--json", "codecs.json" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    // A 440 Hz sine at -6 dBFS sits on the edge of two 1/12-octave bands.
    const auto report = juce::JSON::parse (folder.getChildFile ("codecs.json"));

    for (int stem = 0; stem < 2; ++stem)
    {
        const auto loudest = static_cast<int> (report["stems"][stem]["loudestBand"]);
        // Either neighbouring band may win, with centres near 427 and 452.5 Hz, 13 Hz away on
        // either side. The next ones, near 403 and 479 Hz, are outside the 30 Hz allowed.
        EXPECT_NEAR (static_cast<double> (report["bands"]["centreHz"][loudest]), 440.0, 30.0);
        EXPECT_NEAR (static_cast<double> (report["stems"][stem]["levelDb"][loudest]), -6.0, 1.0);
    }
}

// The first half makes a folder of files that are each wrong in one way; the table then pairs a
// command with the message it must get. Wherever a chunk is patched or written by hand, the rest
// of the file stays plausible, so that the message can be traced to that one field.
TEST_F (CommandLine, BadInputGetsOneLineExitTwoAndNoReport)
{
    const auto kick = writeStem ("Kick.wav", kickThump, 0.5);
    const auto bass = writeStem ("Bass.wav", bassLine, 0.5);
    // Differs from the other two in its sample rate, which is what the case on mixed rates needs.
    const auto other = writeStem ("Other.wav", bassLine, 0.5, 48000.0);
    folder.getChildFile ("empty.wav").create();
    folder.getChildFile ("notes.wav").replaceWithText ("these are not samples");
    folder.getChildFile ("folder.wav").createDirectory();

    // A WAV header with no samples after it.
    {
        // A writer that is created and destroyed without samples leaves a complete header. It goes
        // at the end of this block, so the file is finished before the program sees it.
        auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile ("silent.wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 16, {}, 0));
        stream.release();
    }

    juce::StringArray tooMany;
    // One more than the 32 stems allowed. The entries repeat the same file, so the case also shows
    // that the count is refused before duplicates are looked for.
    for (int i = 0; i < 33; ++i)
        tooMany.add (kick);

    folder.getChildFile ("song.wav").replaceWithText ("ID3\x03\x00 a tag, then frames");

    // Formats of their own under audio names: their first bytes say which.
    for (const auto& [name, head] : { std::pair<const char*, std::string> { "bw64.wav", "BW64\x10\0\0\0WAVEds64" },
                                      { "wave64.w64", std::string ("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb", 12) + "xxxx" },
                                      { "rifx.wav", "RIFX\0\0\0\x10WAVEfmt " },
                                      { "sun.au", ".snd\0\0\0\x18\0\0\0\0" } })
        folder.getChildFile (name).replaceWithData (head.data(), head.size());

    // A lone header that claims 400 MHz: the rate field patched into a valid file.
    {
        const auto fast = folder.getChildFile ("fast.wav");
        folder.getChildFile (kick).copyFileTo (fast);
        juce::MemoryBlock bytes;
        fast.loadFileAsData (bytes);
        const uint32_t rate = 400000000;
        const auto* data = static_cast<const char*> (bytes.getData());
        // The chunk is searched for, so the patch does not depend on where the writer put it. When
        // nothing is found the offset equals the file's size, which the assertion below catches
        // before anything is written.
        const auto fmt = std::search (data, data + bytes.getSize(), "fmt ", "fmt " + 4) - data;
        ASSERT_LT (static_cast<size_t> (fmt), bytes.getSize());
        // The rate stands 12 bytes after the chunk's id: 4 for the id, 4 for the size, 2 for the
        // format and 2 for the channel count. The value is copied in the machine's byte order,
        // which has to be little-endian to match the file.
        bytes.copyFrom (&rate, static_cast<int> (fmt) + 12, 4);
        fast.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Copies of the kick with one field of their fmt chunk changed (little-endian), counted from the chunk's id.
    const auto patched = [&] (const juce::String& name, int offset, int bytes, uint32_t value)
    {
        // Works on a copy, so the kick itself stays good for the cases that use it. Counted from
        // the id, the channel count is at 10, the rate at 12, the frame size at 20 and the bits
        // per sample at 22. With bytes at 2, the low half of the value is written.
        const auto copy = folder.getChildFile (name);
        folder.getChildFile (kick).copyFileTo (copy);
        juce::MemoryBlock data;
        copy.loadFileAsData (data);
        const auto* d = static_cast<const char*> (data.getData());
        const auto fmt = std::search (d, d + data.getSize(), "fmt ", "fmt " + 4) - d;
        data.copyFrom (&value, static_cast<int> (fmt) + offset, static_cast<size_t> (bytes));
        copy.replaceWithData (data.getData(), data.getSize());
        return name;
    };
    // A kick followed by a cue chunk that claims 150 MB: JUCE's reader would walk millions of cue points.
    {
        folder.getChildFile (kick).copyFileTo (folder.getChildFile ("cue.wav"));
        juce::FileOutputStream out (folder.getChildFile ("cue.wav"));
        // Writing at the end leaves the kick's own chunks whole, so the appended chunk's size is
        // what the message is about.
        out.setPosition (out.getFile().getSize());
        out.write ("cue ", 4);
        out.writeInt (150000000);
        out.writeInt (1);
    }

    // An AIFF followed by an instrument chunk that claims 2.9 GB, which JUCE's reader would allocate.
    {
        const auto aiff = folder.getChildFile (writeStem ("inst.aif", kickThump, 0.5));
        juce::FileOutputStream out (aiff);
        out.setPosition (aiff.getSize());
        out.write ("INST", 4);
        // The size does not fit a signed int, but the cast keeps its 32 bits (as an int it is
        // -1364283729). The message must show 2930683567, so the program has to read the field as
        // unsigned.
        out.writeIntBigEndian (static_cast<int> (2930683567u));
        out.writeInt (0);
    }

    // A kick with a second data chunk after its audio, which JUCE's reader would read instead.
    {
        folder.getChildFile (kick).copyFileTo (folder.getChildFile ("twice.wav"));
        juce::FileOutputStream out (folder.getChildFile ("twice.wav"));
        out.setPosition (out.getFile().getSize());
        // Six bytes are one whole 24-bit stereo frame and the chunk fits in the file, so the
        // number of data chunks is what the message can be about.
        out.write ("data", 4);
        out.writeInt (6);
        out.write ("\0\0\0\0\0\0", 6);
    }

    // Two channels of 3 bytes take 6 bytes a frame; the field now says 4.
    const auto misaligned = patched ("align.wav", 20, 2, 4);

    // The 12 bytes that begin a WAV file, and nothing else.
    const juce::String riffOnly ("RiffOnly.wav");
    // The RIFF size of 4 covers the word WAVE, so this header agrees with the file's length and it
    // is the lack of chunks that gets it refused.
    folder.getChildFile (riffOnly).replaceWithData ("RIFF\x04\0\0\0WAVE", 12);
    const auto noRate = patched ("zero.wav", 12, 4, 0);
    const auto allRate = patched ("all.wav", 12, 4, 0xffffffffu);

    // An old-style fmt chunk of 14 bytes, which gives no sample size, then a little audio.
    {
        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        // The sizes of the parts in order: WAVE, the fmt chunk's header and its 14 bytes, the data
        // chunk's header and its 8 bytes. The 14 bytes end just before the field for bits per
        // sample.
        bytes.writeInt (4 + 8 + 14 + 8 + 8);
        bytes.write ("WAVEfmt ", 8);
        bytes.writeInt (14);
        bytes.writeShort (1);
        bytes.writeShort (1);
        bytes.writeInt (44100);
        bytes.writeInt (88200);
        bytes.writeShort (2);
        bytes.write ("data", 4);
        bytes.writeInt (8);
        bytes.writeInt64 (0);
        folder.getChildFile ("short.wav").replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    // AIFF-C headers of their own, big-endian: float samples said to be 16-bit, and 64-bit integers.
    for (const auto& [name, type, bits] : { std::tuple<const char*, const char*, int> { "float16.aifc", "fl32", 16 }, { "int64.aif", "NONE", 64 } })
    {
        // The COMM chunk is built apart so that its length can be measured before it is written: 2
        // + 4 + 2 + 10 + 4 + 2 = 24 bytes.
        juce::MemoryOutputStream comm, bytes;
        comm.writeShortBigEndian (1);
        comm.writeIntBigEndian (4);
        comm.writeShortBigEndian (static_cast<short> (bits));
        // An 80-bit extended float: the exponent field 0x400e stands for 2 to the 15th, and the
        // mantissa begins with 0xac44, which is 44100.
        const unsigned char rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
        comm.write (rate44100, 10);
        comm.write (type, 4);
        // The compression name is a string with its length in front: a length of 0, then a pad
        // byte to keep the chunk even.
        comm.writeByte (0);
        comm.writeByte (0);
        // Four mono frames: 8 bytes of audio for the 16-bit case and 32 for the 64-bit one. The
        // sizes agree with the bit depth given, so the depth itself is what has to be refused.
        const int frameBytes = bits / 8, audioBytes = 4 * frameBytes;
        bytes.write ("FORM", 4);
        bytes.writeIntBigEndian (4 + 8 + static_cast<int> (comm.getDataSize()) + 8 + 8 + audioBytes);
        bytes.write ("AIFC", 4);
        bytes.write ("COMM", 4);
        bytes.writeIntBigEndian (static_cast<int> (comm.getDataSize()));
        bytes.write (comm.getData(), comm.getDataSize());
        bytes.write ("SSND", 4);
        // The SSND chunk's size includes 8 bytes of offset and block size before the samples; the
        // zeros written next are those two fields.
        bytes.writeIntBigEndian (8 + audioBytes);
        bytes.writeInt64 (0);
        for (int i = 0; i < audioBytes; ++i)
            bytes.writeByte (static_cast<char> (i * 37));
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    // The audio before its format.
    {
        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        // WAVE, then the data chunk of 8 + 8 bytes, then the fmt chunk of 8 + 16. Both chunks are
        // well formed, and their order is what the program must object to.
        bytes.writeInt (4 + 8 + 8 + 8 + 16);
        bytes.write ("WAVEdata", 8);
        bytes.writeInt (8);
        bytes.writeInt64 (0);
        bytes.write ("fmt ", 4);
        bytes.writeInt (16);
        bytes.writeShort (1);
        bytes.writeShort (1);
        bytes.writeInt (44100);
        bytes.writeInt (88200);
        bytes.writeShort (2);
        bytes.writeShort (16);
        folder.getChildFile ("late.wav").replaceWithData (bytes.getData(), bytes.getDataSize());
    }
    const auto twelveBit = patched ("twelve.wav", 22, 2, 12);
    // The kick has 22050 * 6 = 132300 bytes of audio. A frame of 8 channels at 3 bytes would take
    // 24, and 132300 / 24 is 5512.5.
    const auto eightChannels = patched ("eight.wav", 10, 2, 8);
    const auto manyChannels = patched ("many.wav", 10, 2, 65535);
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test. The
    // program has to find out what the path is before it opens it.
    ASSERT_EQ (mkfifo (folder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    // AIFFs whose COMM chunk claims 3396-bit samples, or 20-bit ones (big-endian, 14 bytes after the chunk's id).
    for (const auto& [name, size] : { std::pair<const char*, int> { "wide.aif", 3396 }, { "twenty.aif", 20 } })
    {
        const auto aiff = folder.getChildFile (writeStem (name, kickThump, 0.5));
        juce::MemoryBlock data;
        aiff.loadFileAsData (data);
        const auto* d = static_cast<const char*> (data.getData());
        const auto comm = std::search (d, d + data.getSize(), "COMM", "COMM" + 4) - d;
        // The field is written by hand with its high byte first, as AIFF has it: 3396 is 0x0d44
        // and becomes 0x0d, 0x44.
        const unsigned char bits[] = { static_cast<unsigned char> (size >> 8), static_cast<unsigned char> (size & 0xff) };
        data.copyFrom (bits, static_cast<int> (comm) + 14, 2);
        aiff.replaceWithData (data.getData(), data.getSize());
    }

    // An AIFF at 0.5 Hz: the COMM chunk's 80-bit rate, 16 bytes after the chunk's id.
    {
        const auto aiff = folder.getChildFile (writeStem ("slow.aif", kickThump, 0.5));
        juce::MemoryBlock data;
        aiff.loadFileAsData (data);
        const auto* d = static_cast<const char*> (data.getData());
        const auto comm = std::search (d, d + data.getSize(), "COMM", "COMM" + 4) - d;
        // The exponent field 0x3ffe stands for 2 to the power -1 and the mantissa 0x80 for 1.0,
        // which makes 0.5 Hz.
        const unsigned char half[] = { 0x3f, 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0 };
        data.copyFrom (half, static_cast<int> (comm) + 16, 10);
        aiff.replaceWithData (data.getData(), data.getSize());
    }

    // An RF64 file whose ds64 chunk says the file holds nothing past its RIFF header.
    {
        juce::MemoryOutputStream bytes;
        bytes.write ("RF64", 4);
        // In RF64 a 32-bit size with its bits all set refers the reader to the ds64 chunk. The
        // data chunk further down does the same.
        bytes.writeInt (-1);
        bytes.write ("WAVEds64", 8);
        bytes.writeInt (28);
        // A RIFF size of 0 makes the file 8 bytes long by its own account. The audio starts at
        // byte 80: 12 for the RIFF header, 36 for ds64, 24 for fmt and 8 for the data chunk's
        // header. The message quotes both numbers.
        bytes.writeInt64 (0);  // the RIFF size
        bytes.writeInt64 (8);  // the data size
        bytes.writeInt64 (2);  // the frames
        bytes.writeInt (0);
        bytes.write ("fmt ", 4);
        bytes.writeInt (16);
        bytes.writeShort (1);
        bytes.writeShort (2);
        bytes.writeInt (44100);
        bytes.writeInt (176400);
        bytes.writeShort (4);
        bytes.writeShort (16);
        bytes.write ("data", 4);
        bytes.writeInt (-1);
        bytes.writeInt64 (0x1234567812345678);
        folder.getChildFile ("rf64.wav").replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    // One refused command: a label for failure messages, the arguments, and a piece of text that
    // the error must contain.
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        const char* says;
    };

    // In the cases about one bad file the good kick comes first, so the message has to name the
    // second argument. The texts are matched as fragments, so a row may stop before the part of a
    // message that it does not test.
    const Case cases[] = {
        { "missing file", { kick, "absent.wav" }, "absent.wav: no such file" },
        { "an AIFF at 0.5 Hz", { kick, "slow.aif" }, "slow.aif says its sample rate is 0.50 Hz: this program reads stems from 8 kHz to 768 kHz" },
        { "an RF64 file of no size", { kick, "rf64.wav" }, "rf64.wav is an RF64 file whose ds64 chunk says it is 8 bytes long, less than the 80 before its audio: its header is damaged" },
        { "empty file", { kick, "empty.wav" }, "empty.wav is empty" },
        { "not audio", { kick, "notes.wav" }, "notes.wav is not an audio file" },
        { "no samples", { kick, "silent.wav" }, "silent.wav holds no audio" },
        { "a folder", { kick, "folder.wav" }, "folder.wav is a directory" },
        { "sample rates", { kick, bass, other }, "stems at different sample rates: Kick.wav is 44100 Hz, Other.wav is 48000 Hz" },
        { "too many", tooMany, "too many stems: 33 (at most 32)" },
        { "unknown option", { kick, "--loud" }, "unknown option --loud" },
        { "out of range", { kick, "--sensitivity", "101" }, "--sensitivity must be a number from 0 to 100" },
        { "not a number", { kick, "--floor", "-50 dBFS" }, "--floor must be a number" },
        { "unknown choice", { kick, "--window", "Triangle" }, "--window must be one of \"Hann\"" },
        { "missing value", { kick, "--depth", "--json", "report.json" }, "--depth needs a value" },
        { "unknown track", { kick, bass, "--tick", "Kick,Snare" }, "no stem is called \"Snare\"" },
        { "no stems", { "--json", "report.json" }, "no stems given" },
        { "missing folder", { kick, "--json", "nowhere/report.json" }, "cannot write nowhere/report.json" },
        { "name without a stem", { kick, "--name", "Loop" }, "--name must come before the stem file it names" },
        { "picture into a folder", { kick, "--png", "folder.wav" }, "--png folder.wav is a folder" },
        { "picture in a missing folder", { kick, "--png", "nowhere/screen.png" }, "cannot write nowhere/screen.png" },
        { "picture scale", { kick, "--png-scale", "3" }, "--png-scale must be 1 or 2, not \"3\"" },
        { "selection out of range", { kick, "--select", "9" }, "--select must be a flagged entry from 1 to 8 or none" },
        { "selection not a number", { kick, "--select", "first" }, "--select must be a flagged entry" },
        { "selection beyond the list", { kick, "--select", "8" }, "--select 8: only 0 bands are flagged" },
        { "BW64", { kick, "bw64.wav" }, "bw64.wav is a BW64 (broadcast 64-bit WAV) file: this program reads WAV" },
        { "Wave64", { kick, "wave64.w64" }, "wave64.w64 is a Wave64 file: this program reads WAV" },
        { "RIFX", { kick, "rifx.wav" }, "rifx.wav is a big-endian WAV (RIFX) file: this program reads WAV" },
        { "Sun AU", { kick, "sun.au" }, "sun.au is a Sun AU file: this program reads WAV" },
        { "an MP3 under a WAV name", { kick, "song.wav" }, "song.wav is an MP3 file: this program reads WAV (PCM, 32- and 64-bit float), AIFF, FLAC and Ogg Vorbis" },
        { "12-bit PCM", { kick, twelveBit }, "twelve.wav is 12-bit PCM: this program reads 8-, 16-, 24- and 32-bit PCM" },
        { "a block align the samples do not make", { kick, misaligned }, "align.wav says a frame is 4 bytes, where 2 channels of 24-bit samples take 6: its header is damaged" },
        { "two data chunks", { kick, "twice.wav" }, "twice.wav holds 2 data chunks: its audio is not one piece" },
        { "a sample rate of 0", { kick, noRate }, "zero.wav says its sample rate is 0 Hz: this program reads stems from 8 kHz to 768 kHz" },
        { "a sample rate of 2^32 - 1", { kick, allRate }, "all.wav says its sample rate is 4294967295 Hz" },
        { "float samples said to be 16-bit", { kick, "float16.aifc" }, "float16.aifc says its float samples are 16-bit: its header is damaged" },
        { "64-bit integer AIFF", { kick, "int64.aif" }, "int64.aif is 64-bit AIFF: this program reads 8-, 16-, 24- and 32-bit samples in this format" },
        { "the format after the audio", { kick, "late.wav" }, "late.wav has its format chunk after its audio" },
        { "a format chunk too short", { kick, "short.wav" }, "short.wav has a format chunk of 14 bytes, too short to give its sample size" },
        { "a missing file whose name holds a newline", { kick, "a\nb.wav" }, "cannot open a\\nb.wav: no such file" },
        { "a channel count that does not divide the data", { kick, eightChannels }, "eight.wav holds 132300 bytes of audio, which are no whole number of 8-channel frames" },
        { "an absurd channel count", { kick, manyChannels }, "many.wav claims 65535 channels: its header is damaged" },
        { "an absurd sample size", { kick, "wide.aif" }, "wide.aif claims 3396-bit samples: its header is damaged" },
        { "a 20-bit AIFF", { kick, "twenty.aif" }, "twenty.aif is 20-bit AIFF: this program reads 8-, 16-, 24- and 32-bit samples in this format" },
        { "an AIFF chunk claiming more than the file", { kick, "inst.aif" }, "inst.aif is damaged: its \"INST\" chunk claims 2930683567 bytes, more than the whole file holds" },
        { "a chunk claiming more than the file", { kick, "cue.wav" }, "cue.wav is damaged: its \"cue\" chunk claims 150000000 bytes, more than the whole file holds" },
        { "a pipe", { kick, "pipe.wav" }, "pipe.wav is a pipe or a device, not a file this program can seek in" },
        { "the same stem twice", { kick, "./" + kick }, "stems 1 and 2 are the same file" },
        { "sample rate beyond reach", { kick, "fast.wav" }, "fast.wav says its sample rate is 400000000 Hz: this program reads stems from 8 kHz to 768 kHz" },
        { "empty report name", { kick, "--json=" }, "--json needs a value" },
        { "empty tick list", { kick, bass, "--tick=" }, "--tick needs a value" },
        { "empty report name apart", { kick, "--json", "" }, "--json needs a value" },
        { "empty picture name apart", { kick, "--png", "" }, "--png needs a value" },
        { "empty timeline name apart", { kick, "--timeline-png", " " }, "--timeline-png needs a value" },
        { "empty focus apart", { kick, bass, "--focus", "" }, "--focus needs a value" },
        { "empty tick list apart", { kick, bass, "--tick", "" }, "--tick needs a value" },
        { "a report named twice", { kick, "--json", "first.json", "--json", "report.json" }, "--json is given twice" },
        { "a picture named twice", { kick, "--png", "first.png", "--png", "screen.png" }, "--png is given twice" },
        { "two names for one stem", { "--name", "A", "--name", "B", kick }, "--name is given twice for one stem" },
        { "report over a stem", { kick, bass, "--json", bass }, "--json Bass.wav is one of the stems" },
        { "picture over a stem", { kick, bass, "--png", "./" + kick }, "--png ./Kick.wav is one of the stems" },
        { "two stems of one name ticked", { kick, "--name", "Kick", bass, "--tick", "kick" }, "\"kick\" names two stems, 1 and 2" },
        { "two stems of one name in focus", { kick, "--name", "Kick", bass, "--focus", "Kick" }, "\"Kick\" names two stems, 1 and 2" },
        { "a moment past the song", { kick, "--at", "5:00" }, "--at 5:00 is past the end of the song (0:00.5)" },
        { "the song's start", { kick, "--at", "0" }, "--at must be a moment of the song after its start, in seconds or m:ss, not \"0\"" },
        { "a moment half written", { kick, "--at", "1:5" }, "--at must be a moment of the song after its start" },
        { "a moment in words", { kick, "--at", "chorus" }, "--at must be a moment of the song after its start" },
        { "minutes that would wrap", { kick, "--at", "4294967296:00.5" },
          "--at 4294967296:00.5 is beyond any song this program reads: at most 24 hours (1440:00)" },
        { "a moment beyond any day", { kick, "--at", "99999999999999999999999" },
          "--at 99999999999999999999999 is beyond any song this program reads: at most 24 hours (1440:00)" },
        { "a day and a second", { kick, "--at", "1440:01" }, "--at 1440:01 is beyond any song this program reads" },
        { "a WAV that is only its RIFF header", { kick, riffOnly },
          "RiffOnly.wav is a WAV file that holds no audio: it has no data chunk, so it was cut short or its header is damaged" },
        { "a timeline too fine", { kick, "--timeline-step", "0.01" }, "--timeline-step must be from 0.1 to 60 seconds, not \"0.01\"" },
        { "the timeline over the report", { kick, "--json", "both.json", "--timeline-png", "./both.json" }, "--json and --timeline-png both name ./both.json" },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        // Outputs are asked for unless the case brings its own, so that their absence afterwards
        // means something. The comparison is with whole arguments: "--json=" does not match, so
        // that case gets a second --json, and the empty first one must still be what is reported.
        if (! arguments.contains ("--json"))
            arguments.addArray ({ "--json", "report.json" });
        if (! arguments.contains ("--png"))
            arguments.addArray ({ "--png", "screen.png" });

        const auto result = run (arguments);
        EXPECT_EQ (result.exitCode, 2) << c.what;
        // A refusal prints no part of a report, so a script that reads standard output gets
        // nothing it could take for a result.
        EXPECT_TRUE (result.out.isEmpty()) << c.what << ": " << result.out;
        EXPECT_TRUE (result.err.startsWith ("tessaloom: ")) << c.what << ": " << result.err;
        EXPECT_TRUE (result.err.contains (c.says)) << c.what << ": " << result.err;
        // The final newline is trimmed before the lines are counted. A newline inside a file name
        // must be escaped for this to hold, as with a\nb.wav.
        EXPECT_EQ (juce::StringArray::fromLines (result.err.trimEnd()).size(), 1) << c.what;
        // The folder is not cleared between cases, so a report written by mistake would fail the
        // cases after it too. The first failure is the one to look at.
        EXPECT_FALSE (folder.getChildFile ("report.json").exists()) << c.what;
        EXPECT_FALSE (folder.getChildFile ("screen.png").exists()) << c.what;
    }
}

/** The colour a matrix cell of that value is drawn in, from the report's thresholds. */
juce::Colour cellColour (double v, const juce::var& thresholds)
{
    // Tested from the highest threshold down, so a value takes the worst grade it reaches, and one
    // exactly on a threshold belongs to the grade above it.
    if (v >= static_cast<double> (thresholds[2]))
        return juce::Colour (0xffef4b45);
    if (v >= static_cast<double> (thresholds[1]))
        return juce::Colour (0xfff0a030);
    // The lowest grade is drawn at 55 % opacity, so the expected colour has to be blended over the
    // background before it can be compared with a pixel.
    if (v >= static_cast<double> (thresholds[0]))
        return juce::Colour (0xff101312).overlaidWith (juce::Colour (0xff2fb58a).withAlpha (0.55f));
    return juce::Colour (0xff232927);
}

// Reads the picture back pixel by pixel and compares it with the JSON of the same run, so a matrix
// drawn with rows and columns swapped or with other thresholds would show.
TEST_F (CommandLine, PictureOfTheScreenShowsTheReportsPairs)
{
    auto arguments = threeStems();
    arguments.addArray ({ "--json", "report.json", "--png", "screen.png", "--png-scale", "1" });
    const auto result = run (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("screen.png"));
    ASSERT_EQ (image.getWidth(), 904);
    ASSERT_GT (image.getHeight(), 476) << "the screen, and under it the key of the stems";

    // The key: each stem's swatch in its track colour, in stem order on one line.
    for (int stem = 0; stem < 3; ++stem)
    {
        // Walks along one row, 20 pixels below the screen's bottom edge, until it meets the stem's
        // exact colour. Reaching 904, the width, means the colour was not there.
        int x = 0;
        while (x < 904 && image.getPixelAt (x, 476 + 20) != tsl::ui::trackColour (stem))
            ++x;
        EXPECT_LT (x, 904) << "the swatch of stem " << stem;
    }

    const auto report = juce::JSON::parse (folder.getChildFile ("report.json"));
    const auto pairWorst = report.getProperty ("pairWorst", {});
    const auto thresholds = report.getProperty ("gradeThresholds", {});
    ASSERT_EQ (pairWorst.size(), 3);
    int graded = 0;

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            // A stem is not compared with itself, so the diagonal has no value to check.
            if (r == c)
                continue;

            const double v = pairWorst[r][c];
            const auto expected = cellColour (v, thresholds);
            // The centre of a 26-pixel cell: row 0, column 1 is read at x = 666 + 13 + 26 + 13 =
            // 718 and y = 48 + 13 + 13 = 74. These numbers hold at scale 1 and must follow any
            // change to the screen's layout.
            const auto actual = image.getPixelAt (666 + 13 + c * 26 + 13, 48 + 13 + r * 26 + 13);
            // The differences of red, green and blue are added up, and 45 of them are allowed in
            // total.
            EXPECT_LE (std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
                           + std::abs (actual.getBlue() - expected.getBlue()), 45)
                << "cell " << r << ", " << c << " of value " << v;
            graded += v >= static_cast<double> (thresholds[0]) ? 1 : 0;
        }

    // Without a graded cell the loop would have compared nothing but empty ones, and the colours
    // of the grades would go untested.
    EXPECT_GT (graded, 0) << "the song has a clash to show";

    // The default scale suits a high-density display; --select none draws no selection.
    const auto sharp = run ({ "Kick.wav", "Bass.wav", "Keys.wav", "--png", "sharp.png", "--select", "none" });
    ASSERT_EQ (sharp.exitCode, 0) << sharp.err;
    const auto large = juce::ImageFileFormat::loadFrom (folder.getChildFile ("sharp.png"));
    // Twice 904: the scale is 2 when --png-scale is not given. The run reuses the stems that
    // threeStems left in the folder.
    EXPECT_EQ (large.getWidth(), 1808);
    EXPECT_EQ (large.getHeight(), image.getHeight() * 2);

    // The picture is of the stems alone, not of the machine: the same stems give the same bytes.
    ASSERT_EQ (run ({ "Kick.wav", "Bass.wav", "Keys.wav", "--png", "again.png", "--select", "none" }).exitCode, 0);
    // Compares whole files, so a time stamp or a setting of the machine in the picture would show
    // here.
    EXPECT_TRUE (folder.getChildFile ("again.png").hasIdenticalContentTo (folder.getChildFile ("sharp.png")));
}

// One way of naming an output. The loop calls arrange, runs the program with the two stems and the
// returned arguments, compares the exit code and then calls check on the same folder.
struct OutputCase
{
    const char* what;
    /** Prepares the folder; returns the arguments that name the outputs, or nothing to skip the case. */
    std::function<juce::StringArray (const juce::File& folder)> arrange;
    // 0 when the output must be written, 2 when it must be refused.
    int exitCode;
    /** What must hold afterwards. */
    std::function<void (const juce::File& folder, const Outcome&)> check;
};

// Uses lstat, so a symbolic link is reported as a link and not as the file it points to. A path
// that is not there gives 0, which matches none of the file types the checks ask for.
mode_t modeOf (const juce::File& file)
{
    struct stat s {};
    return lstat (file.getFullPathName().toRawUTF8(), &s) == 0 ? s.st_mode : 0;
}

// A file that is absent or not JSON parses to a void value, whose property falls back to the empty
// default. The result is then false, with no need to test for the file first.
bool isJsonReport (const juce::File& file)
{
    return juce::JSON::parse (file).getProperty ("program", {}).toString() == "tessaloom";
}

// The cases share one folder and run in order, so each uses names that an earlier case does not
// spoil. Refusals must leave what was there as it was, and successes must respect links and modes.
TEST_F (CommandLine, OutputsAreWrittenWholeOrRefusedBeforeTheAnalysis)
{
    const auto stems = juce::StringArray { writeStem ("Kick.wav", kickThump, 1.0), writeStem ("Bass.wav", bassLine, 1.0) };
    const bool root = geteuid() == 0;

    const OutputCase cases[] = {
        { "a new file", [] (const juce::File&) { return juce::StringArray { "--json", "new.json" }; }, 0,
          [] (const juce::File& f, const Outcome&) { EXPECT_TRUE (isJsonReport (f.getChildFile ("new.json"))); } },
        { "a report replaced keeps its mode",
          [] (const juce::File& f)
          {
              f.getChildFile ("old.json").replaceWithText ("old");
              // A mode of 0600 differs from what a newly created file usually gets, so the
              // comparison afterwards shows whether the old mode was carried over.
              chmod (f.getChildFile ("old.json").getFullPathName().toRawUTF8(), 0600);
              return juce::StringArray { "--json", "old.json" };
          },
          0,
          [] (const juce::File& f, const Outcome&)
          {
              EXPECT_TRUE (isJsonReport (f.getChildFile ("old.json")));
              EXPECT_EQ (modeOf (f.getChildFile ("old.json")) & 0777, 0600u);
          } },
        { "a symlink is written through",
          [] (const juce::File& f)
          {
              f.getChildFile ("target.json").replaceWithText ("old");
              // The target is relative and is therefore resolved from the link's own folder, which
              // is where target.json lies.
              EXPECT_EQ (symlink ("target.json", f.getChildFile ("link.json").getFullPathName().toRawUTF8()), 0);
              return juce::StringArray { "--json", "link.json" };
          },
          0,
          [] (const juce::File& f, const Outcome&)
          {
              // The link must still be a link: putting a new file in its place would leave
              // target.json with its old text.
              EXPECT_TRUE (S_ISLNK (modeOf (f.getChildFile ("link.json"))));
              EXPECT_TRUE (isJsonReport (f.getChildFile ("target.json")));
          } },
        { "a link whose target is not there yet makes the target",
          [] (const juce::File& f)
          {
              f.getChildFile ("sub").createDirectory();
              // The link dangles, but the folder it leads into exists, so the file can be made
              // there. The case after this one has no such folder and must be refused.
              EXPECT_EQ (symlink ("sub/made.json", f.getChildFile ("ahead.json").getFullPathName().toRawUTF8()), 0);
              return juce::StringArray { "--json", "ahead.json" };
          },
          0,
          [] (const juce::File& f, const Outcome&)
          {
              EXPECT_TRUE (S_ISLNK (modeOf (f.getChildFile ("ahead.json"))));
              EXPECT_TRUE (isJsonReport (f.getChildFile ("sub/made.json")));
          } },
        { "a link into a missing folder is refused",
          [] (const juce::File& f)
          {
              EXPECT_EQ (symlink ("gone/x.json", f.getChildFile ("dangling.json").getFullPathName().toRawUTF8()), 0);
              return juce::StringArray { "--json", "dangling.json" };
          },
          2,
          [] (const juce::File& f, const Outcome& o)
          {
              EXPECT_TRUE (S_ISLNK (modeOf (f.getChildFile ("dangling.json"))));
              EXPECT_TRUE (o.err.contains ("no folder")) << o.err;
          } },
        { "a name ending with a separator is refused",
          [] (const juce::File&) { return juce::StringArray { "--json", "newdir/" }; }, 2,
          [] (const juce::File& f, const Outcome& o)
          {
              EXPECT_FALSE (f.getChildFile ("newdir").exists());
              EXPECT_TRUE (o.err.contains ("--json newdir/ ends with a separator: name a file")) << o.err;
          } },
        { "a folder is refused",
          [] (const juce::File& f)
          {
              // The folder may be there already from the case with the dangling link; creating it
              // again succeeds and changes nothing.
              f.getChildFile ("sub").createDirectory();
              return juce::StringArray { "--png", "sub" };
          },
          2,
          [] (const juce::File& f, const Outcome& o)
          {
              EXPECT_TRUE (f.getChildFile ("sub").isDirectory());
              EXPECT_TRUE (o.err.contains ("is a folder")) << o.err;
          } },
        { "a FIFO is refused, not waited on",
          [] (const juce::File& f)
          {
              // No process reads from this pipe, so opening it for writing would block for ever.
              // The refusal has to come from looking at the file's type.
              EXPECT_EQ (mkfifo (f.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);
              return juce::StringArray { "--json", "pipe" };
          },
          2,
          [] (const juce::File& f, const Outcome& o)
          {
              EXPECT_TRUE (S_ISFIFO (modeOf (f.getChildFile ("pipe"))));
              EXPECT_TRUE (o.err.contains ("is a FIFO")) << o.err;
          } },
        { "a device is refused, also as root",
          [] (const juce::File&) { return juce::StringArray { "--json", "/dev/null" }; }, 2,
          [] (const juce::File&, const Outcome& o)
          {
              // Checked after the run because root could replace the device with an ordinary file,
              // and that would harm the whole machine.
              EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/null"))));
              EXPECT_TRUE (o.err.contains ("is a device")) << o.err;
          } },
        { "a folder that cannot be written to is refused (not as root, who may write anywhere)",
          [root] (const juce::File& f)
          {
              // An empty list tells the loop to skip the case. Permission bits do not stop root,
              // so the refusal could not be seen.
              if (root)
                  return juce::StringArray();

              f.getChildFile ("locked").createDirectory();
              // Mode 0500 lets the owner enter and list the folder but not create anything in it.
              chmod (f.getChildFile ("locked").getFullPathName().toRawUTF8(), 0500);
              return juce::StringArray { "--json", "locked/report.json" };
          },
          2, [] (const juce::File& f, const Outcome&) { EXPECT_FALSE (f.getChildFile ("locked/report.json").exists()); } },
        { "a missing folder is refused before the analysis",
          [] (const juce::File&) { return juce::StringArray { "--json", "report.json", "--png", "nowhere/screen.png" }; }, 2,
          [] (const juce::File& f, const Outcome& o)
          {
              // The picture's folder is the faulty one, yet the valid JSON must not appear either:
              // the outputs are checked together. No case before this one may leave a report.json
              // in the folder.
              EXPECT_FALSE (f.getChildFile ("report.json").exists()) << "the JSON is not written either";
              EXPECT_TRUE (o.out.isEmpty());
          } },
        { "one file for both is refused",
          [] (const juce::File&) { return juce::StringArray { "--json", "both", "--png", "both" }; }, 2,
          [] (const juce::File& f, const Outcome&) { EXPECT_FALSE (f.getChildFile ("both").exists()); } },
        { "- is standard output, and the text report goes to standard error",
          [] (const juce::File&) { return juce::StringArray { "--json", "-" }; }, 0,
          [] (const juce::File&, const Outcome& o)
          {
              // Parsing the whole of standard output shows that nothing but JSON is on it; a line
              // of the text report would break the parse.
              EXPECT_EQ (juce::JSON::parse (o.out).getProperty ("program", {}).toString(), "tessaloom") << o.out.substring (0, 200);
              EXPECT_TRUE (o.err.contains ("FLAGGED")) << o.err.substring (0, 200);
          } },
        { "/dev/stdout is standard output, not a file to replace",
          [] (const juce::File&) { return juce::StringArray { "--json", "/dev/stdout" }; }, 0,
          [] (const juce::File&, const Outcome& o)
          {
              EXPECT_EQ (juce::JSON::parse (o.out).getProperty ("program", {}).toString(), "tessaloom") << o.out.substring (0, 200);
              EXPECT_TRUE (o.err.contains ("FLAGGED")) << "the text report is kept, on standard error";
          } },
        { "/dev/stderr is refused",
          [] (const juce::File&) { return juce::StringArray { "--json", "/dev/stderr" }; }, 2,
          [] (const juce::File&, const Outcome& o) { EXPECT_TRUE (o.err.contains ("--json cannot write to standard error")) << o.err; } },
        { "a picture cannot go to standard output",
          [] (const juce::File&) { return juce::StringArray { "--png", "-" }; }, 2,
          [] (const juce::File&, const Outcome& o) { EXPECT_TRUE (o.err.contains ("--png cannot write to standard output")) << o.err; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Runs before the program and may create files, so it is called once per case. Its result
        // also decides whether the case is run at all.
        auto outputs = c.arrange (folder);

        if (outputs.isEmpty())
            continue;

        auto arguments = stems;
        arguments.addArray (outputs);
        const auto outcome = run (arguments);
        EXPECT_EQ (outcome.exitCode, c.exitCode) << outcome.err;
        c.check (folder, outcome);
    }
}

// Gathers the small things a user runs into: a picture of a mix without a clash, slips in the
// arguments, control characters in names, values typed with their units, and stems whose names
// begin with a dash.
TEST_F (CommandLine, ACleanMixHasAPictureAndSmallSlipsAreNamed)
{
    // A low thump and a high whistle share no band: nothing is flagged.
    const auto low = writeStem ("Low.wav", kickThump, 1.0);
    const auto high = writeStem ("High.wav", highSine, 1.0);
    const auto clean = run ({ low, high, "--png", "clean.png", "--json", "clean.json" });
    ASSERT_EQ (clean.exitCode, 0) << clean.err;
    // This has to hold for the rest to mean anything: with an empty list, --select 2 names an
    // entry that cannot exist.
    ASSERT_EQ (flaggedOf (juce::JSON::parse (folder.getChildFile ("clean.json"))).size(), 0);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (folder.getChildFile ("clean.png")).isValid());

    // Asked for by name, an entry the list does not have is the user's slip, named as such.
    const auto asked = run ({ low, high, "--png", "asked.png", "--select", "2" });
    EXPECT_EQ (asked.exitCode, 2);
    EXPECT_TRUE (asked.err.contains ("--select 2")) << asked.err;
    // The slip becomes known after the analysis, when the list is there, and still no picture may
    // be written.
    EXPECT_FALSE (folder.getChildFile ("asked.png").exists());

    // The first row names one file through two spellings of its path, so the program has to
    // compare the files and not the strings. The last row shows that "--" before plain stems does
    // no harm.
    const struct
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    } slips[] = {
        { { low, "./" + low }, 2, "same file" },
        { { low, high, "--select", "1" }, 2, "give --png too" },
        { { "--", low, high }, 0, "" },
    };

    for (const auto& slip : slips)
    {
        SCOPED_TRACE (slip.arguments.joinIntoString (" "));
        const auto outcome = run (slip.arguments);
        EXPECT_EQ (outcome.exitCode, slip.exitCode) << outcome.err;
        EXPECT_TRUE (outcome.err.contains (slip.message)) << outcome.err;
    }

    // A control character in a name is shown escaped, and the tables keep their columns.
    const auto escaped = run ({ "--name", juce::String ("Lo\x1b[2Jw"), low, high });
    ASSERT_EQ (escaped.exitCode, 0) << escaped.err;
    // ESC followed by [2J would clear a terminal. The printed name has to hold the four characters
    // \x1B in place of the control byte.
    EXPECT_TRUE (escaped.out.contains ("Lo\\x1B[2Jw")) << escaped.out;
    EXPECT_FALSE (escaped.out.containsChar (0x1b));

    // Values are taken as the settings line prints them.
    const auto units = run ({ low, high, "--sensitivity", "70 %", "--depth", "30dB", "--floor", "-60 dB" });
    // A unit is accepted with or without a space before it, provided that it is the setting's own.
    // The table of bad input has the counterpart, where "-50 dBFS" is refused.
    ASSERT_EQ (units.exitCode, 0) << units.err;
    EXPECT_TRUE (units.out.contains ("Sensitivity 70 %")) << units.out.substring (0, 400);
    EXPECT_TRUE (units.out.contains ("Depth 30 dB")) << units.out.substring (0, 400);

    // After "--", a stem may begin with "-".
    folder.getChildFile (high).copyFileTo (folder.getChildFile ("-High.wav"));
    const auto dashed = run ({ "--", low, "-High.wav" });
    EXPECT_EQ (dashed.exitCode, 0) << dashed.err;
    EXPECT_TRUE (dashed.out.contains ("-High")) << dashed.out.substring (0, 300);
}

// The values are typed in lower case ("flat top") and the settings line answers with the panel's
// spelling ("Flat Top"), which shows that choices are matched without regard to case.
TEST_F (CommandLine, DemoNeedsNoFilesAndSettingsGoByTheirPanelNames)
{
    const auto result = run ({ "--demo", "--precision", "draft", "--integration", "4 s", "--window", "flat top", "--sensitivity", "70" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 4 stems, 30.0 s at 48000 Hz"));
    // A single setting refines the preset, so the five no longer match one.
    EXPECT_TRUE (result.out.contains ("Settings: custom: Resolution 12 Hz, Time Resolution 50 ms, Bands 1/6 oct, Window Flat Top, Multi Resolution off, Sensitivity 70 %"));
    EXPECT_TRUE (result.out.contains ("Integration 4 s"));
    EXPECT_TRUE (result.out.contains ("Bass") && result.out.contains ("Kick") && result.out.contains ("Lead"));

    // The demo brings its own stems, so a file beside it is refused as a contradiction.
    EXPECT_EQ (run ({ "--demo", "Kick.wav" }).exitCode, 2);
    const auto help = run ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);
    EXPECT_TRUE (help.out.contains ("--fail-on"));
}

} // namespace

// A report that cannot be written (a full disk here) is a failure, not a success.
TEST_F (CommandLine, AFailedWriteToStandardOutputExitsOne)
{
    const auto kick = writeStem ("Kick.wav", kickThump, 0.5);
    // Built by hand because run sends standard output to a file. Writes to /dev/full fail as on a
    // full disk, while standard error goes to a file so that the message can be read.
    const auto command = "cd " + quoted (folder.getFullPathName()) + " && " + quoted (commandPath()) + " " + quoted (kick)
                         + " > /dev/full 2> " + quoted (folder.getChildFile ("stderr.txt").getFullPathName());
    const auto status = std::system (command.toRawUTF8());
    ASSERT_TRUE (WIFEXITED (status));
    // 1 and not 2: the arguments were fine and the analysis ran, but its result was lost.
    EXPECT_EQ (WEXITSTATUS (status), 1);
    EXPECT_TRUE (folder.getChildFile ("stderr.txt").loadFileAsString().contains ("cannot write the report to standard output"));

    // With the JSON on standard output the text report goes to standard error: there too.
    const auto toError = "cd " + quoted (folder.getFullPathName()) + " && " + quoted (commandPath()) + " " + quoted (kick)
                         + " --json - > stdout.txt 2> /dev/full";
    // Here the stream that fails is the one an error message would use, so the exit code is all
    // that is left to check.
    const auto errorStatus = std::system (toError.toRawUTF8());
    ASSERT_TRUE (WIFEXITED (errorStatus));
    EXPECT_EQ (WEXITSTATUS (errorStatus), 1);
}

// A disk that fills up while the files are written: nothing replaces the files that were there,
// and the run fails. Shown with a file-size limit (which a full disk ends the same way) and, where
// the test may mount one, with a filesystem of 64 kB.
TEST_F (CommandLine, AFullDiskLeavesEveryOutputAsItWasAndFails)
{
    const auto kick = writeStem ("Kick.wav", kickThump, 0.5);
    const auto small = folder.getChildFile ("small");
    ASSERT_TRUE (small.createDirectory());
    // Mounting needs root and can still be refused, for instance inside a container. The test then
    // goes on with the size limit alone.
    const bool mounted = geteuid() == 0 && mount ("tessaloom-test", small.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") == 0;

    // One way of running out of room: the folder the program runs in, and a shell prefix that sets
    // the limit, empty where the filesystem itself is small.
    struct Disk
    {
        const char* what;
        juce::File folder;
        juce::String limit;
    };
    // Going past the limit raises SIGXFSZ, which would kill the program. With the signal ignored,
    // a setting the program inherits, the write fails with an error that it can report.
    std::vector<Disk> disks { { "a file-size limit", folder, "trap '' XFSZ; ulimit -f 16; " } };
    if (mounted)
    {
        disks.push_back ({ "a full filesystem", small, {} });
    }
    else
    {
        std::cout << "[ NOTE     ] no filesystem of 64 kB could be mounted: shown with the file-size limit only\n";
    }

    for (const auto& disk : disks)
    {
        // Known old contents, so that both a replaced and a truncated target can be told from an
        // untouched one.
        ASSERT_TRUE (disk.folder.getChildFile ("report.json").replaceWithText ("OLD")) << disk.what;
        ASSERT_TRUE (disk.folder.getChildFile ("shot.png").replaceWithText ("OLD")) << disk.what;
        // Both files are made before the count below. In the first case they lie in the folder
        // that is counted, and creating them during the run would look like a leftover.
        ASSERT_TRUE (folder.getChildFile ("stdout.txt").replaceWithText ({}) && folder.getChildFile ("stderr.txt").replaceWithText ({}));
        const auto files = disk.folder.getNumberOfChildFiles (juce::File::findFiles, "*");
        // The parentheses start a subshell, so the trap and the limit end with this command. The
        // captured output goes to the scratch folder by full path, where the small filesystem
        // cannot swallow the message.
        const auto command = "cd " + quoted (disk.folder.getFullPathName()) + " && (" + disk.limit + quoted (commandPath()) + " "
                             + quoted (folder.getChildFile (kick).getFullPathName()) + " --json report.json --png shot.png) > "
                             + quoted (folder.getChildFile ("stdout.txt").getFullPathName()) + " 2> " + quoted (folder.getChildFile ("stderr.txt").getFullPathName());
        const auto status = std::system (command.toRawUTF8());
        ASSERT_TRUE (WIFEXITED (status)) << disk.what;
        EXPECT_EQ (WEXITSTATUS (status), 2) << disk.what;
        EXPECT_TRUE (folder.getChildFile ("stderr.txt").loadFileAsString().contains ("is full or cannot be written to"))
            << disk.what << ": " << folder.getChildFile ("stderr.txt").loadFileAsString();
        EXPECT_EQ (disk.folder.getChildFile ("report.json").loadFileAsString(), "OLD") << disk.what;
        EXPECT_EQ (disk.folder.getChildFile ("shot.png").loadFileAsString(), "OLD") << disk.what;
        EXPECT_EQ (disk.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), files) << disk.what << ": nothing left beside them, not even a hidden temporary";
    }

    if (mounted)
    {
        // A mount point cannot be removed, so the filesystem has to go before the scratch folder
        // can be deleted.
        EXPECT_EQ (umount (small.getFullPathName().toRawUTF8()), 0);
    }
}

// Ended by a signal while its files are being made: the temporaries beside the targets go with
// it, and the targets stay as they were.
TEST_F (CommandLine, ASignalWhileWritingLeavesNoTemporaryBehind)
{
    const auto kick = writeStem ("Kick.wav", kickThump, 2.0);
    ASSERT_TRUE (folder.getChildFile ("report.json").replaceWithText ("OLD"));
    // Counts the names that begin with a dot, as the program's temporaries do. The test puts no
    // such file there itself, so a count above 0 means that a write is under way.
    const auto hidden = [this] { return folder.getNumberOfChildFiles (juce::File::findFiles, ".*"); };
    int caught = 0;

    // The JSON waits beside its target while the 2x picture is drawn; a few tries catch it there.
    for (int attempt = 0; attempt < 20 && caught == 0; ++attempt)
    {
        // Started without waiting, unlike run, because the signal has to arrive while the program
        // is still working. At scale 2 the picture takes longer, which widens the moment to hit.
        const auto child = start ({ kick.toStdString(), "--json", "report.json", "--png", "screen.png", "--png-scale", "2" });
        ASSERT_GT (child, 0);

        int status = 0;
        bool ended = false;

        // Up to 20000 polls with a pause of at least 100 microseconds, so 2 seconds or more for
        // each attempt. The folder is looked at before the process, so a temporary is acted on at
        // once.
        for (int poll = 0; poll < 20000 && ! ended; ++poll)
        {
            if (hidden() > 0)
            {
                kill (child, SIGTERM);
                ++caught;
                break;
            }

            // With WNOHANG the call returns 0 while the child runs. Once it returns the child's id
            // the process has been reaped, and it must not be waited for again.
            ended = waitpid (child, &status, WNOHANG) == child;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        // Covers both ways out of the loop with the child not yet reaped, the signal and the end
        // of the polls. It also makes sure that the process is gone before the folder is examined.
        if (! ended)
            waitpid (child, &status, 0);

        folder.getChildFile ("screen.png").deleteFile();

        if (caught > 0)
        {
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM) << "ended by the signal, as without a handler";
        }
        else
        {
            // An attempt that was not caught has finished and replaced the report, so the old text
            // is put back for the next one.
            ASSERT_TRUE (folder.getChildFile ("report.json").replaceWithText ("OLD"));
        }
    }

    // Without a catch the checks below would pass on an ordinary run and prove nothing about the
    // signal.
    ASSERT_GT (caught, 0) << "never caught while writing";
    EXPECT_EQ (hidden(), 0) << "a temporary was left beside its target";
    EXPECT_EQ (folder.getChildFile ("report.json").loadFileAsString(), "OLD");
}

// FLAC of 12 and 20 bits (valid: the format allows 4 to 32) reads as the 16-bit file does.
TEST_F (CommandLine, FlacOfAnyDepthIsRead)
{
    const juce::File fixtures (TESSALOOM_FIXTURES_DIR);

    for (const auto* depth : { "sine440-12bit.flac", "sine440-20bit.flac" })
    {
        const auto result = run ({ fixtures.getChildFile (depth).getFullPathName(), "--json", "depth.json" });
        // The exit code is checked first, since the JSON of the previous depth may still lie in
        // the folder.
        ASSERT_EQ (result.exitCode, 0) << depth << ": " << result.err;
        const auto stem = juce::JSON::parse (folder.getChildFile ("depth.json"))["stems"][0];
        // The tolerances are tighter than in the test of the two codecs: 452.5 Hz is the upper of
        // the two bands that meet at 440 Hz, and the extra or lacking bits may not move the result
        // to the lower one.
        EXPECT_NEAR (static_cast<double> (stem["loudestBandHz"]), 452.5, 1.0) << depth;
        EXPECT_NEAR (static_cast<double> (stem["levelDb"][static_cast<int> (stem["loudestBand"])]), -6.1, 0.2) << depth;
    }
}

// Standard input closed by the caller: the stems are read all the same, whatever their format.
TEST_F (CommandLine, AClosedStandardInputChangesNothing)
{
    const juce::File fixtures (TESSALOOM_FIXTURES_DIR);

    for (const auto& stem : { writeStem ("Kick.wav", kickThump, 0.5), fixtures.getChildFile ("sine440.flac").getFullPathName(),
                              fixtures.getChildFile ("sine440.ogg").getFullPathName() })
    {
        // With descriptor 0 closed, the first file the program opens gets the number 0, so code
        // that takes 0 for "no file" would fail. The timeout turns a hang into exit code 124,
        // which the comparison below rejects.
        const auto command = "cd " + quoted (folder.getFullPathName()) + " && timeout 60 " + quoted (commandPath()) + " " + quoted (stem)
                             + " <&- > stdout.txt 2> stderr.txt";
        const auto status = std::system (command.toRawUTF8());
        ASSERT_TRUE (WIFEXITED (status)) << stem;
        EXPECT_EQ (WEXITSTATUS (status), 0) << stem << ": " << folder.getChildFile ("stderr.txt").loadFileAsString();
        EXPECT_TRUE (folder.getChildFile ("stdout.txt").loadFileAsString().startsWith ("Tessaloom analysis of 1 stem")) << stem;
    }
}

// Two Ogg streams one after another (cat a.ogg b.ogg) are refused; JUCE's reader would read the
// second with the first one's channels and rate, and past its buffers.
TEST_F (CommandLine, AChainedOggStreamIsRefused)
{
    juce::MemoryBlock one;
    ASSERT_TRUE (juce::File (TESSALOOM_FIXTURES_DIR).getChildFile ("sine440.ogg").loadFileAsData (one));
    // A copy of the whole file with the same bytes once more behind it, so both streams are valid
    // and their number is what the refusal rests on.
    juce::MemoryBlock chained (one);
    chained.append (one.getData(), one.getSize());
    ASSERT_TRUE (folder.getChildFile ("chained.ogg").replaceWithData (chained.getData(), chained.getSize()));

    const auto result = run ({ "chained.ogg" });
    EXPECT_EQ (result.exitCode, 2);
    EXPECT_TRUE (result.err.contains ("chained.ogg holds 2 Ogg streams one after another")) << result.err;
    // Shows that the fixture itself is accepted, so the refusal above is due to the chaining.
    EXPECT_EQ (run ({ juce::File (TESSALOOM_FIXTURES_DIR).getChildFile ("sine440.ogg").getFullPathName() }).exitCode, 0) << "one stream is read";
}

// Float samples far beyond full scale are named, not analysed as silence; 1e6 times still reads.
TEST_F (CommandLine, SamplesFarBeyondFullScaleAreNamed)
{
    // The kick peaks at about 0.78 of full scale, a quarter of a cycle into a beat, so a scale of
    // 1e19 gives the 7.8e18 of the message. The refused file comes first: the report written for
    // the second would otherwise break the check that none exists.
    for (const auto& [name, scale, exitCode] : { std::tuple<const char*, float, int> { "huge.wav", 1.0e19f, 2 }, { "loud.wav", 1.0e6f, 0 } })
    {
        auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile (name));
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> audio (2, 44100);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 44100; ++i)
                audio.setSample (c, i, scale * kickThump (c, i / 44100.0));
        writer->writeFromAudioSampleBuffer (audio, 0, 44100);
        // Destroying the writer finishes the header and closes the file. This has to happen before
        // the run, and the writer would otherwise live to the end of the loop's body.
        writer.reset();

        const auto result = run ({ name, "--json", "report.json" });
        EXPECT_EQ (result.exitCode, exitCode) << name << ": " << result.err;

        if (exitCode != 0)
        {
            EXPECT_TRUE (result.err.contains (juce::String (name) + " holds samples of 7.8e+18 times full scale at 0.0 s")) << result.err;
            EXPECT_FALSE (folder.getChildFile ("report.json").exists());
        }
    }
}

// A single stem has nothing to clash with but is still a valid song, and the heading uses the
// singular.
TEST_F (CommandLine, OneStemIsOneStem)
{
    const auto result = run ({ writeStem ("Kick.wav", kickThump, 0.5) });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 1 stem, 0.5 s")) << result.out;
}

// 64-bit float WAV stems (several DAWs and sox write them) read as the same
// audio at 32-bit float does.
TEST_F (CommandLine, SixtyFourBitFloatStemsReadLikeThirtyTwoBitOnes)
{
    writeFloat64Stem ("Bass64.wav", bassLine, 1.0);
    writeFloat64Stem ("Kick64.wav", kickThump, 1.0);
    // The names are given with --name so that the two reports do not differ by their file names,
    // which would spoil the comparison of the whole text.
    const auto wide = run ({ "--name", "Bass", "Bass64.wav", "--name", "Kick", "Kick64.wav" });
    ASSERT_EQ (wide.exitCode, 0) << wide.err;

    // The same signals in the same order as the 64-bit files, written at 32 bits, which JUCE's WAV
    // writer stores as float. Each file is closed when its writer goes at the end of the loop's
    // body.
    for (const auto& [name, signal] : { std::pair<const char*, Signal> { "Bass32.wav", bassLine }, { "Kick32.wav", kickThump } })
    {
        auto stream = std::make_unique<juce::FileOutputStream> (folder.getChildFile (name));
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> audio (2, 44100);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 44100; ++i)
                audio.setSample (c, i, signal (c, i / 44100.0));
        writer->writeFromAudioSampleBuffer (audio, 0, 44100);
    }

    const auto narrow = run ({ "--name", "Bass", "Bass32.wav", "--name", "Kick", "Kick32.wav" });
    ASSERT_EQ (narrow.exitCode, 0) << narrow.err;
    EXPECT_EQ (wide.out, narrow.out);
}

// A header claiming more audio than the file holds (cut short, or a streamed
// recording's 0xFFFFFFFF): the audio really there is analysed, and the user told.
TEST_F (CommandLine, AHeaderClaimingMoreThanTheFileHoldsIsReadForWhatItHolds)
{
    // The claimed seconds are the bytes divided by 44100 * 16 = 705600 a second: 0xffffffff bytes
    // make 6086.97 s, printed as 6087.0 s.
    const struct
    {
        juce::int64 dataBytes;
        const char* claims;
    } cases[] = { { 600LL * 44100 * 16, "600.0 s" }, { 0xffffffffLL, "6087.0 s" } };

    for (const auto& c : cases)
    {
        writeFloat64Stem ("Short.wav", bassLine, 1.0, 44100.0, c.dataBytes);
        const auto result = run ({ "Short.wav" });
        EXPECT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 1 stem, 1.0 s")) << result.out;
        EXPECT_TRUE (result.err.contains ("Short.wav's header claims " + juce::String (c.claims))) << result.err;
        EXPECT_TRUE (result.err.contains ("the file holds 1.0 s")) << result.err;
    }

    // The same through JUCE's own reader: a 24-bit file whose data chunk says ten minutes.
    const auto kick = writeStem ("Kick.wav", kickThump, 1.0);
    juce::MemoryBlock bytes;
    folder.getChildFile (kick).loadFileAsData (bytes);
    const auto* data = static_cast<const char*> (bytes.getData());
    // The chunk's size follows its 4-byte id, hence the + 4 where it is overwritten below. Here a
    // frame is 6 bytes, so 600 s are 158760000 bytes.
    const auto at = std::search (data, data + bytes.getSize(), "data", "data" + 4) - data;
    const uint32_t claimed = 600u * 44100u * 6u;
    bytes.copyFrom (&claimed, static_cast<int> (at) + 4, 4);
    folder.getChildFile (kick).replaceWithData (bytes.getData(), bytes.getSize());

    const auto result = run ({ kick });
    EXPECT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 1 stem, 1.0 s")) << result.out;
    EXPECT_TRUE (result.err.contains ("header claims 600.0 s of audio, the file holds 1.0 s")) << result.err;
}

// Every format's reader pads what a file lacks with silence; a stem cut short is read for what
// it holds and named, and one that holds nothing past its header is refused.
TEST_F (CommandLine, StemsCutShortAreNamedInEveryFormat)
{
    const auto fixtures = juce::File (TESSALOOM_FIXTURES_DIR);
    // Keeps the first bytes of the source and leaves its header as it was, so the header goes on
    // claiming the full length. The source itself is not touched, which lets the whole files be
    // checked at the end.
    const auto cutCopy = [this] (const juce::File& source, const juce::String& name, juce::int64 bytes)
    {
        juce::MemoryBlock data;
        source.loadFileAsData (data);
        folder.getChildFile (name).replaceWithData (data.getData(), static_cast<size_t> (bytes));
        return name;
    };
    const auto aiff = folder.getChildFile (writeStem ("Whole.aif", bassLine, 1.0));
    const auto wav = folder.getChildFile (writeStem ("Whole.wav", bassLine, 1.0));
    const auto flac = fixtures.getChildFile ("sine440.flac");
    // Where the audio begins, counted back from the end of the file: one second is 44100 * 6 =
    // 264600 bytes. This holds because the samples are the last thing in the file. Adding 44100 *
    // 3 then keeps exactly half a second.
    const auto aiffAudio = aiff.getSize() - 44100 * 6;  // 24-bit stereo
    const auto wavAudio = wav.getSize() - 44100 * 6;
    constexpr juce::int64 flacAudio = 8304;  // where the fixture's first frame starts

    const struct
    {
        juce::String stem;
        int exitCode;
        const char* says;
    } cases[] = {
        { cutCopy (aiff, "Cut.aif", aiffAudio + 44100 * 3), 0, "Cut.aif's header claims 1.0 s of audio, the file holds 0.5 s: analysing 0.5 s" },
        { cutCopy (aiff, "Bare.aif", aiffAudio), 2, "Bare.aif's header claims 1.0 s of audio, the file holds none" },
        { cutCopy (wav, "Bare.wav", wavAudio), 2, "Bare.wav's header claims 1.0 s of audio, the file holds none" },
        { cutCopy (flac, "Cut.flac", 15000), 0, "Cut.flac's header claims 0.5 s of audio, the file holds 0.3 s: analysing 0.3 s" },
        { cutCopy (flac, "Bare.flac", flacAudio), 2, "Bare.flac's header claims 0.5 s of audio, the file holds none" },
        { cutCopy (fixtures.getChildFile ("sine440.ogg"), "Cut.ogg", 2000), 2, "Cut.ogg is an Ogg Vorbis file whose headers are damaged or cut short" },
    };

    for (const auto& c : cases)
    {
        const auto result = run ({ c.stem, "--json", "report.json" });
        EXPECT_EQ (result.exitCode, c.exitCode) << c.stem << ": " << result.err;
        EXPECT_TRUE (result.err.contains (c.says)) << c.stem << ": " << result.err;
        EXPECT_EQ (folder.getChildFile ("report.json").existsAsFile(), c.exitCode == 0) << c.stem;

        if (c.exitCode == 0)
        {
            // Takes the length from the end of the expected notice ("analysing 0.5 s" gives "0.5
            // s") and requires the report's heading to show the same.
            EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 1 stem, " + juce::String (c.says).fromLastOccurrenceOf ("analysing ", false, false)))
                << c.stem << ": " << result.out;
        }

        // Removed so that the next case's check for a report concerns its own run.
        folder.getChildFile ("report.json").deleteFile();
    }

    // Whole files of each format, the FLAC's end checked without decoding it, carry no notice.
    for (const auto& whole : { aiff, wav, flac, fixtures.getChildFile ("sine440.ogg") })
    {
        const auto result = run ({ whole.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << whole.getFileName() << ": " << result.err;
        EXPECT_FALSE (result.err.contains ("claims")) << whole.getFileName() << ": " << result.err;
    }
}

// Paths the system refuses are named for what is wrong with them, not as files that are missing.
TEST_F (CommandLine, PathsTheSystemRefusesAreNamedForWhatIsWrong)
{
    const auto kick = writeStem ("Kick.wav", kickThump, 0.5);
    ASSERT_TRUE (folder.getChildFile ("locked").createDirectory());
    writeStem ("locked/Bass.wav", bassLine, 0.5);
    ASSERT_TRUE (folder.getChildFile ("sealed").createDirectory());
    // The program may run as another user here, who must be able to enter the folder and create
    // the two output files in it.
    ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    // Mode 0 shuts everyone but root out of this folder. The other one, at 0555, can be entered
    // and read but not written to.
    ASSERT_EQ (chmod (folder.getChildFile ("locked").getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_EQ (chmod (folder.getChildFile ("sealed").getFullPathName().toRawUTF8(), 0555), 0);

    // Run as a user whom the permissions bind: root passes every one of them.
    const auto runUnprivileged = [this] (const std::vector<std::string>& arguments)
    {
        // Strings and argument pointers are prepared before the fork, so the child has little left
        // to do but make system calls until it becomes the program.
        const auto out = folder.getChildFile ("stdout.txt"), err = folder.getChildFile ("stderr.txt");
        const std::string program = commandPath(), where = folder.getFullPathName().toStdString();
        const std::string outPath = out.getFullPathName().toStdString(), errPath = err.getFullPathName().toStdString();
        std::vector<char*> argv { const_cast<char*> (program.c_str()) };
        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));
        argv.push_back (nullptr);

        const auto child = fork();

        if (child == 0)
        {
            // The order matters: setuid comes last, because once the process has given up root it
            // may no longer change its groups. A user who is not root is bound by the permissions
            // already and skips the change.
            if (geteuid() == 0 && (setgroups (0, nullptr) != 0 || setgid (65534) != 0 || setuid (65534) != 0))
                _exit (120);

            // The exit codes 120, 121 and 122 tell which step failed before the program ran, and
            // none of them equals the expected 2. _exit leaves without running the clean-up
            // handlers and buffers copied from the test process.
            if (chdir (where.c_str()) != 0 || ! freopen (outPath.c_str(), "w", stdout) || ! freopen (errPath.c_str(), "w", stderr))
                _exit (121);

            // Returns only when the program could not be started, so the line after it is reached
            // on failure alone.
            execv (program.c_str(), argv.data());
            _exit (122);
        }

        int status = 0;
        EXPECT_EQ (waitpid (child, &status, 0), child);
        Outcome outcome;
        outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        outcome.out = out.loadFileAsString();
        outcome.err = err.loadFileAsString();
        return outcome;
    };

    const struct
    {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        { { kick.toStdString(), "locked/Bass.wav" }, "cannot open locked/Bass.wav: permission denied: a folder on its way cannot be entered" },
        { { kick.toStdString(), "Kick.wav/Bass.wav" }, "cannot open Kick.wav/Bass.wav: a part of its path is not a folder" },
        // The output is refused before any stem is read (this one could not be).
        { { "locked/Bass.wav", "--json", "sealed/report.json" }, "cannot write sealed/report.json: the folder " },
    };

    for (const auto& c : cases)
    {
        const auto result = runUnprivileged (c.arguments);
        EXPECT_EQ (result.exitCode, 2) << c.says << ": " << result.err;
        EXPECT_TRUE (result.err.startsWith (juce::String ("tessaloom: ") + c.says)) << result.err;
        // The first newline has to be the last character, so the message is exactly one line.
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << result.err;
    }

    EXPECT_FALSE (folder.getChildFile ("sealed/report.json").exists());
    // Gives the owner access again, without which the folder's contents could not be removed by a
    // user other than root.
    chmod (folder.getChildFile ("locked").getFullPathName().toRawUTF8(), 0700);

    // A working folder deeper than the system's path limit, made and removed a step at a time
    // (its full path is too long to name).
    const std::string step (250, 'd');
    const auto here = juce::File::getCurrentWorkingDirectory();
    ASSERT_EQ (chdir (folder.getFullPathName().toRawUTF8()), 0);
    int depth = 0;
    // Going down one short step at a time avoids the limit on path length: 18 names of 250
    // characters with their separators make 4518, beyond Linux's 4096. The counter rises after
    // both calls succeed, so it equals the number of levels entered.
    for (; depth < 18 && mkdir (step.c_str(), 0700) == 0 && chdir (step.c_str()) == 0; ++depth)
    {
    }
    ASSERT_EQ (depth, 18);

    const auto errors = folder.getChildFile ("deep.txt");
    // There is no Kick.wav down here; the complaint must be about the output, which is checked
    // before the stems are read.
    const auto status = std::system ((quoted (commandPath()) + " Kick.wav --json report.json 2> " + quoted (errors.getFullPathName())).toRawUTF8());

    // Leaves a level, then removes the folder just left, which is empty by then. A failure stops
    // the loop with depth above 0, and the check after it reports that.
    for (; depth > 0; --depth)
        if (chdir ("..") != 0 || rmdir (step.c_str()) != 0)
            break;

    here.setAsCurrentWorkingDirectory();
    EXPECT_EQ (depth, 0);
    EXPECT_EQ (WEXITSTATUS (status), 2);
    // The whole text is compared, so the advice on what to do is part of the contract.
    EXPECT_EQ (errors.loadFileAsString(),
               "tessaloom: cannot write report.json: the working folder's path is longer than this system allows; run tessaloom from a folder with a shorter path\n");
}

// JUCE's reader takes a LIST chunk's 'adtl' label shorter than its identifier as one that runs to
// the end of the file, and reads it all into memory; the metadata is passed over instead.
TEST_F (CommandLine, ADamagedLabelChunkTakesNoMemoryOfItsOwn)
{
    // A second of audio, the label, then 64 MB of padding for it to take in.
    const auto song = [this] (const juce::String& name, bool damagedLabel)
    {
        // The shift makes 64 MB, four times the 16 MB of extra memory that the comparison at the
        // end allows.
        constexpr int frames = 44100, padding = 64 << 20;
        const auto file = folder.getChildFile (name);
        {
            // The block closes the stream before the name is returned, so the file is complete
            // when the program opens it.
            juce::FileOutputStream bytes (file);
            bytes.write ("RIFF", 4);
            // WAVE, the fmt chunk, the data chunk's header and audio, the LIST chunk where there
            // is one (8 + 12 bytes), and the padding with its header. The outer size is true in
            // both files, which leaves the label as their one difference.
            bytes.writeInt (4 + 24 + 8 + frames * 4 + (damagedLabel ? 20 : 0) + 8 + padding);
            bytes.write ("WAVEfmt ", 8);
            bytes.writeInt (16);
            bytes.writeShort (1);
            bytes.writeShort (2);
            bytes.writeInt (44100);
            bytes.writeInt (176400);
            bytes.writeShort (4);
            bytes.writeShort (16);
            bytes.write ("data", 4);
            bytes.writeInt (frames * 4);
            // Multiplying by 0x10001 puts the sample into the upper and lower 16 bits, so one
            // write fills the left and right channels: 1 becomes 0x00010001. The largest value,
            // 8000 * 65537, still fits in an int.
            for (int i = 0; i < frames; ++i)
                bytes.writeInt (juce::roundToInt (8000.0 * std::sin (0.05 * i)) * 0x10001);

            if (damagedLabel)
            {
                bytes.write ("LIST", 4);
                bytes.writeInt (12);
                bytes.write ("adtllabl", 8);
                // The label claims 0 bytes, although the identifier that should open it takes 4.
                bytes.writeInt (0);
            }

            bytes.write ("JUNK", 4);
            bytes.writeInt (padding);
            bytes.writeRepeatedByte (0, padding);
        }
        return name.toStdString();
    };

    // The most memory the program held, in kilobytes, reading stem (at least what this test's
    // own process held when it started it: a child's count begins with its parent's).
    const auto peakKilobytes = [this] (const std::string& stem)
    {
        const auto child = start ({ stem });
        EXPECT_GT (child, 0);

        int status = 0;
        rusage usage {};
        // wait4 reports the usage of this one child, where getrusage would mix in the children
        // that ended earlier.
        EXPECT_EQ (wait4 (child, &status, 0, &usage), child);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << stem;
        return static_cast<long> (usage.ru_maxrss);
    };

    // The same file without the label is the yardstick, so the limit does not depend on how much
    // memory the program needs in itself.
    const auto clean = peakKilobytes (song ("Clean.wav", false));
    const auto labelled = peakKilobytes (song ("Labelled.wav", true));
    EXPECT_LT (labelled, clean + 16 * 1024) << "kB, against " << clean << " kB without the label";

    const auto result = run ({ "Labelled.wav" });
    EXPECT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 1 stem, 1.0 s at 44100 Hz")) << result.out;
}

// Damage inside a FLAC or Ogg stem, found from its frames' and pages' checksums and numbers, is
// named with where it starts; a stem damaged in most of its parts is refused.
TEST_F (CommandLine, DamageInsideAFlacOrOggStemIsNamedWithWhereItIs)
{
    const auto fixtures = juce::File (TESSALOOM_FIXTURES_DIR);
    juce::MemoryBlock flac, ogg;
    fixtures.getChildFile ("sine440.flac").loadFileAsData (flac);
    fixtures.getChildFile ("sine440-4s.ogg").loadFileAsData (ogg);

    // The FLAC fixture's six frames of 4096 samples; the Ogg fixture's pages (4 s at 44.1 kHz,
    // made with libvorbisenc at quality 0.1 in pages of about 1 kB): the fourth audio page
    // follows one that ends at sample 57920 (1.31 s).
    const size_t flacFrames[] { 8304, 10149, 11993, 13832, 15670, 17510 };
    const size_t oggPages[] { 3172, 4271, 5355, 6443, 7527, 8634, 9736 };

    const auto damaged = [this] (const juce::MemoryBlock& whole, const juce::String& name, std::vector<size_t> flipped, std::pair<size_t, size_t> cut)
    {
        juce::MemoryBlock copy (whole);
        // The XOR changes four bits of a byte whatever it held, so the damage is certain. The
        // flips come before the cut, which keeps the offsets valid for the whole file.
        for (const auto at : flipped)
            static_cast<juce::uint8*> (copy.getData())[at] ^= 0x55;
        // The cut takes out the bytes from first up to, but not including, second; an empty pair
        // cuts nothing. Cutting from the start of one frame or page to the start of the next
        // leaves the others intact, so the gap shows in their numbering and not in a checksum.
        if (cut.second > cut.first)
            copy.removeSection (cut.first, cut.second - cut.first);
        folder.getChildFile (name).replaceWithData (copy.getData(), copy.getSize());
        return name;
    };

    // Metadata that would take JUCE's reader past its buffers or shift samples out of range: a
    // second STREAMINFO block (the reader would take its channel count), and a STREAMINFO whose
    // channels or sample size the frames do not have.
    {
        juce::MemoryBlock twice (flac);
        // The STREAMINFO block is 38 bytes, a 4-byte header and 34 of content, after the 4-byte
        // marker. A copy of it goes in right behind the original.
        twice.insert (static_cast<const char*> (flac.getData()) + 4, 38, 4 + 38);
        // The top bit of a block's header marks the last metadata block. It is cleared in the
        // first STREAMINFO so that a reader goes on to the second.
        static_cast<juce::uint8*> (twice.getData())[4] &= 0x7f;
        folder.getChildFile ("TwoInfos.flac").replaceWithData (twice.getData(), twice.getSize());
        juce::MemoryBlock stereo (flac);
        // Byte 12 of the block's content holds the end of the sample rate, then three bits for the
        // channels less one and the top bit of the sample size less one. Flipping 0x02 therefore
        // turns 1 channel into 2; flipping 0x01 in the next copy turns 15 into 31, so 16 bits into
        // 32.
        static_cast<juce::uint8*> (stereo.getData())[4 + 4 + 12] ^= 0x02;  // 1 channel becomes 2
        folder.getChildFile ("Stereo.flac").replaceWithData (stereo.getData(), stereo.getSize());
        juce::MemoryBlock wider (flac);
        static_cast<juce::uint8*> (wider.getData())[4 + 4 + 12] ^= 0x01;  // 16-bit samples become 32-bit
        folder.getChildFile ("Wider.flac").replaceWithData (wider.getData(), wider.getSize());
        // A FLAC stream behind other bytes, as inside an Ogg file: the decoder would find it there.
        juce::MemoryBlock behind ("OggS0123456789", 14);
        behind.append (flac.getData(), flac.getSize());
        folder.getChildFile ("Behind.flac").replaceWithData (behind.getData(), behind.getSize());
    }

    // Offsets of 400 or 500 into a frame or page damage its content. The 2 in Header.flac hits the
    // frame's header, and the 27 in Lengths.ogg hits the table of segment lengths, which follows
    // an Ogg page's 27-byte header and tells where the page ends.
    const struct
    {
        juce::String stem;
        int exitCode;
        const char* says;
    } cases[] = {
        { "TwoInfos.flac", 2, "TwoInfos.flac is damaged: it holds a second STREAMINFO block" },
        { "Stereo.flac", 2, "Stereo.flac is damaged: a frame holds 1 channel where the stream has 2" },
        { "Wider.flac", 2, "Wider.flac is damaged: a frame holds 16-bit samples where the stream has 32-bit ones" },
        { "Behind.flac", 2, "Behind.flac is damaged: it does not begin as a FLAC file does" },
        { damaged (flac, "Flipped.flac", { flacFrames[3] + 500 }, {}), 0, "Flipped.flac is damaged at 0:00.3: one frame fails its checksum, analysed as silence" },
        { damaged (flac, "Two.flac", { flacFrames[1] + 500, flacFrames[3] + 9 }, {}), 0, "Two.flac is damaged at 0:00.1: 2 frames fail their checksums, analysed as silence" },
        { damaged (flac, "Dropped.flac", {}, { flacFrames[3], flacFrames[4] }), 0, "Dropped.flac is damaged at 0:00.3: 0.1 s of its frames are missing" },
        { damaged (flac, "Both.flac", { flacFrames[1] + 500 }, { flacFrames[3], flacFrames[4] }), 0,
          "Both.flac is damaged at 0:00.1: one frame fails its checksum, analysed as silence and 0.1 s of its frames are missing" },
        // A frame whose header is damaged is lost to the decoder; the next one is found where it is.
        { damaged (flac, "Header.flac", { flacFrames[2] + 2 }, {}), 0, "Header.flac is damaged at 0:00.2: 0.1 s of its frames are missing" },
        { damaged (flac, "Most.flac", { flacFrames[1] + 400, flacFrames[2] + 400, flacFrames[3] + 400, flacFrames[4] + 400 }, {}), 2,
          "Most.flac is damaged throughout: 4 of its 6 frames fail their checksums or are missing" },
        { damaged (ogg, "Flipped.ogg", { oggPages[2] + 500 }, {}), 0, "Flipped.ogg is damaged at 0:01.3: one page fails its checksum, its audio is lost" },
        { damaged (ogg, "Dropped.ogg", {}, { oggPages[2], oggPages[3] }), 0, "Dropped.ogg is damaged at 0:01.3: one page is missing, its audio is lost" },
        { damaged (ogg, "Lengths.ogg", { oggPages[2] + 27 }, {}), 0, "Lengths.ogg is damaged at 0:01.3: one page fails its checksum, its audio is lost" },
        { damaged (ogg, "Most.ogg", { oggPages[0] + 500, oggPages[1] + 500, oggPages[2] + 500, oggPages[3] + 500, oggPages[4] + 500 }, {}), 2,
          "Most.ogg is damaged throughout: 5 of its 9 pages fail their checksums or are missing" },
    };

    for (const auto& c : cases)
    {
        const auto result = run ({ c.stem, "--json", "report.json" });
        EXPECT_EQ (result.exitCode, c.exitCode) << c.stem << ": " << result.err;
        // Compares the whole of standard error, so a second notice or a decoder's own message
        // would fail the case.
        EXPECT_EQ (result.err.trim(), juce::String ("tessaloom: ") + c.says) << c.stem;
        EXPECT_EQ (folder.getChildFile ("report.json").existsAsFile(), c.exitCode == 0) << c.stem;
        // A notice does not stop the report from being written, so it is removed before a case
        // that must leave none.
        folder.getChildFile ("report.json").deleteFile();
    }

    // The whole fixtures carry no notice.
    for (const auto* whole : { "sine440.flac", "sine440-4s.ogg", "sine440-12bit.flac", "sine440.ogg" })
    {
        const auto result = run ({ fixtures.getChildFile (whole).getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << whole << ": " << result.err;
        EXPECT_EQ (result.err, "") << whole;
    }
}

// --at reads the song only up to a moment: the same analysis as the stems cut there.
TEST_F (CommandLine, AtReportsTheAnalysisAsItStoodAtThatMoment)
{
    writeStem ("Kick.wav", kickThump, 4.0, 48000.0);
    writeStem ("Bass.wav", bassLine, 4.0, 48000.0);
    writeStem ("KickCut.wav", kickThump, 2.0, 48000.0);
    writeStem ("BassCut.wav", bassLine, 2.0, 48000.0);

    // The same names are given to both runs, so their reports can be compared as text. The files
    // cut at 2 s hold the same samples as the first half of the long ones.
    const auto at = run ({ "--name", "Kick", "Kick.wav", "--name", "Bass", "Bass.wav", "--at", "0:02", "--json", "at.json" });
    const auto cut = run ({ "--name", "Kick", "KickCut.wav", "--name", "Bass", "BassCut.wav", "--json", "cut.json" });
    ASSERT_EQ (at.exitCode, 0) << at.err;
    ASSERT_EQ (cut.exitCode, 0) << cut.err;
    // The heading keeps the song's full length, 4.0 s, and adds the moment.
    EXPECT_TRUE (at.out.startsWith ("Tessaloom analysis of 2 stems, 4.0 s at 48000 Hz, as it stood at 0:02\n")) << at.out;

    const auto atReport = juce::JSON::parse (folder.getChildFile ("at.json"));
    const auto cutReport = juce::JSON::parse (folder.getChildFile ("cut.json"));
    EXPECT_EQ (static_cast<double> (atReport["atSeconds"]), 2.0);
    EXPECT_TRUE (cutReport["atSeconds"].isVoid());
    // Equal hop counts show that both runs analysed the same amount of audio, before the results
    // are compared.
    EXPECT_EQ (static_cast<int> (atReport["hops"]), static_cast<int> (cutReport["hops"]));

    for (const auto* field : { "pairWorst", "flagged", "pairs" })
        EXPECT_EQ (juce::JSON::toString (atReport[field]), juce::JSON::toString (cutReport[field])) << field;

    // The text from FLAGGED on is the same.
    EXPECT_EQ (at.out.fromFirstOccurrenceOf ("FLAGGED", true, false).upToFirstOccurrenceOf ("\nWHEN", false, false),
               cut.out.fromFirstOccurrenceOf ("FLAGGED", true, false).upToFirstOccurrenceOf ("\nWHEN", false, false));

    // A moment no printed time tells from the song's end is its end.
    const auto end = run ({ "KickCut.wav", "--at", "2.0000000001" });
    EXPECT_EQ (end.exitCode, 0) << end.err;
}

// A quiet bass that plays only from 10 s to 20 s of a 40 s song with a kick throughout: the
// clash is reported when it happens, in the text, the JSON and the timeline's picture alike.
TEST_F (CommandLine, TheTimelineSaysWhenTheClashHappens)
{
    const auto gatedBass = [] (int c, double t) { return t >= 10.0 && t < 20.0 ? 0.3f * bassLine (c, t) : 0.0f; };
    const auto kick = writeStem ("Kick.wav", kickThump, 40.0, 22050.0, 1);
    const auto bass = writeStem ("Bass.wav", gatedBass, 40.0, 22050.0, 1);
    const auto result = run ({ kick, bass, "--json", "report.json", "--timeline-png", "timeline.png" });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const auto report = juce::JSON::parse (folder.getChildFile ("report.json"));
    const auto timeline = report["timeline"];
    EXPECT_EQ (static_cast<double> (timeline["stepSeconds"]), 1.0);
    EXPECT_EQ (static_cast<double> (timeline["windowSeconds"]), 4.0) << "Hold: the timeline's window is 4 s";
    EXPECT_EQ (timeline["times"].size(), 40);

    int entry = -1;
    // Finds the first entry of that pair. The index is used again below, because the flagged list,
    // the timeline's "when" list, the lines of text and the picture's lanes have the same order.
    for (int i = 0; i < flaggedOf (report).size(); ++i)
        if (flaggedOf (report)[i]["caption"].toString() == "Bass under Kick" && entry < 0)
            entry = i;
    ASSERT_GE (entry, 0) << result.out;

    // One span, from the clash's start to its end, give or take a step and the window.
    const auto spans = timeline["when"][entry]["spans"];
    ASSERT_EQ (spans.size(), 1) << result.out;
    const auto from = static_cast<double> (spans[0][0]), to = static_cast<double> (spans[0][1]);
    // The bass plays from 10 to 20 s. The start may be off by the 1 s step either way. The end may
    // come up to 5 s late, because a 4 s window still holds some of the bass after it stops, plus
    // one step.
    EXPECT_GE (from, 9.0);
    EXPECT_LE (from, 11.0);
    EXPECT_GE (to, 19.0);
    EXPECT_LE (to, 25.0);

    // The text says the same, in minutes and seconds.
    const auto when = result.out.fromFirstOccurrenceOf ("\nWHEN", false, false).upToFirstOccurrenceOf ("\n\n", false, false);
    const auto line = juce::StringArray::fromLines (when)[entry + 1];
    EXPECT_TRUE (line.contains ("Bass under Kick")) << when;
    // The two times are joined by an en dash, given as its UTF-8 bytes. They are formatted with
    // the program's own function, so the rounding is the same.
    EXPECT_TRUE (line.contains (tsl::cli::formatSongTime (from) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + tsl::cli::formatSongTime (to))) << line;

    // The picture: the clash's lane is lit where the clash is, dark before and after it.
    const auto picture = juce::ImageFileFormat::loadFrom (folder.getChildFile ("timeline.png"));
    ASSERT_TRUE (picture.isValid());
    // The layout comes from the program's own code for the same number of entries, so the test
    // needs no pixel positions of its own. The picture is drawn at twice its size, hence the
    // factor 2 in what follows.
    const auto layout = tsl::cli::timelineLayout (flaggedOf (report).size());
    ASSERT_EQ (picture.getWidth(), layout.width * 2);
    const auto lane = layout.lanes[static_cast<size_t> (entry)];
    const auto probe = [&] (double seconds)
    {
        return picture.getPixelAt (juce::roundToInt (layout.xOf (seconds, 40.0) * 2.0f), juce::roundToInt (lane.getCentreY() * 2.0f));
    };
    const auto lit = tsl::ui::ScreenState::gradeColour (static_cast<int> (flaggedOf (report)[entry]["grade"]));

    // 15 s is the middle of the clash, while 5 and 35 s are well away from it even with the
    // window's delay.
    EXPECT_EQ (probe (15.0), lit);
    for (const auto dark : { 5.0, 35.0 })
        EXPECT_EQ (probe (dark), tsl::ui::palette::soot) << dark << " s";

    // A lane the moving window never lit says why in words, and the grade colours have a key.
    int neverLit = 0;
    for (int i = 0; i < flaggedOf (report).size(); ++i)
    {
        // An entry can be flagged for the song as a whole without any moment in which the moving
        // window reached a grade; its list of spans is then empty.
        if (timeline["when"][i]["spans"].size() > 0)
            continue;

        ++neverLit;
        const auto never = layout.lanes[static_cast<size_t> (i)];
        int written = 0;
        // Counts the pixels along the lane's middle line that are not background. More than 40 of
        // them stand for the written words.
        for (int x = juce::roundToInt (never.getX() * 2.0f); x < juce::roundToInt (never.getRight() * 2.0f); ++x)
            written += picture.getPixelAt (x, juce::roundToInt (never.getCentreY() * 2.0f)) != tsl::ui::palette::soot ? 1 : 0;
        EXPECT_GT (written, 40) << "entry " << i;
    }
    // Makes sure that the song has such an entry at all, or the check in the loop would have been
    // skipped throughout.
    EXPECT_GT (neverLit, 0) << result.out;

    for (const auto grade : { 1, 2, 3 })
    {
        bool found = false;
        // Searches one row near the top of the picture, from the middle of the grid to the right
        // edge, for the exact colour of the grade.
        for (int x = juce::roundToInt (layout.grid.getCentreX() * 2.0f); x < picture.getWidth() && ! found; ++x)
            found = picture.getPixelAt (x, 30) == tsl::ui::ScreenState::gradeColour (grade);
        EXPECT_TRUE (found) << "the key's swatch of grade " << grade;
    }
}

// JUCE 7's parser of an AIFF's category tags reads past its buffer when they are damaged (the
// stem fuzzer's find, kept as a fixture): the file is refused with its damage named, and JUCE's
// reader never parses a category chunk.
TEST_F (CommandLine, AnAiffWithADamagedCategoryChunkIsRefusedCleanly)
{
    const auto result = run ({ juce::File (TESSALOOM_FIXTURES_DIR).getChildFile ("damaged-category.aif").getFullPathName() });
    EXPECT_EQ (result.exitCode, 2) << result.err;
    EXPECT_TRUE (result.err.contains ("damaged-category.aif is damaged: its \"cate\" chunk claims 1291845632 bytes")) << result.err;
}

// On Linux a file name is bytes: a stem or an output whose name is not valid UTF-8 (Latin-1
// here) is read or written under exactly those bytes, and shown with them escaped.
TEST_F (CommandLine, NamesThatAreNotUtf8AreReadAndWrittenAsGiven)
{
    writeStem ("Kick.wav", kickThump, 0.5);
    const auto here = folder.getFullPathName().toStdString() + "/";
    ASSERT_TRUE (folder.getChildFile ("Kick.wav").copyFileTo (folder.getChildFile ("Kick2.wav")));
    // The C functions take the name as bytes. A juce::String holds Unicode text, in which a lone
    // 0xe9 byte has no place, so names like this one stay in std::string throughout the test.
    ASSERT_EQ (std::rename ((here + "Kick2.wav").c_str(), (here + "Caf\xe9.wav").c_str()), 0);
    ASSERT_EQ (mkdir ((here + "Dossier\xe9").c_str(), 0700), 0);

    // Like run, but the arguments are one piece of shell text that the caller has quoted already,
    // and the command stays in a std::string so that its bytes reach the shell unchanged.
    const auto runBytes = [&] (const std::string& arguments)
    {
        const auto command = "cd " + quoted (folder.getFullPathName()).toStdString() + " && " + quoted (commandPath()).toStdString() + " "
                             + arguments + " > stdout.txt 2> stderr.txt";
        const auto status = std::system (command.c_str());
        Outcome outcome;
        outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        outcome.out = folder.getChildFile ("stdout.txt").loadFileAsString();
        outcome.err = folder.getChildFile ("stderr.txt").loadFileAsString();
        return outcome;
    };
    const auto exists = [&] (const std::string& name) { struct stat status {}; return stat ((here + name).c_str(), &status) == 0; };

    // Read, named after its bytes, before and after "--"; the outputs land under their own bytes.
    for (const auto* arguments : { "Kick.wav 'Caf\xe9.wav' --json 'R\xe9sum\xe9.json' --png 'Image\xe9.png'", "--json 'R\xe9sum\xe9.json' -- Kick.wav 'Caf\xe9.wav'" })
    {
        const auto result = runBytes (arguments);
        EXPECT_EQ (result.exitCode, 0) << arguments << ": " << result.err;
        EXPECT_TRUE (result.out.startsWith ("Tessaloom analysis of 2 stems, 0.5 s")) << result.out;
        EXPECT_TRUE (result.out.contains ("Caf\\xe9")) << result.out;
        EXPECT_TRUE (exists ("R\xe9sum\xe9.json")) << arguments;
        // The name in which each odd byte has become U+FFFD, the replacement character. A file
        // there would mean that the name had been through a text conversion on its way to the
        // disk.
        EXPECT_FALSE (folder.getChildFile (juce::String::fromUTF8 ("R\xef\xbf\xbdsum\xef\xbf\xbd.json")).exists());
        std::string report;
        // Opened by its bytes for the same reason. If that fails the text stays empty, and the
        // check on the number of stems reports it.
        if (auto* json = std::fopen ((here + "R\xe9sum\xe9.json").c_str(), "rb"))
        {
            // c is an int so that the end of the file can be told from a byte of 0xff.
            for (int c; (c = std::fgetc (json)) != EOF;)
                report += static_cast<char> (c);
            std::fclose (json);
        }
        EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (report.c_str()))["stems"].size() == 2) << report.substr (0, 200);
    }
    // Asked for by the first of the two command lines, so it is checked once, after the loop.
    EXPECT_TRUE (exists ("Image\xe9.png"));

    const struct
    {
        const char* arguments;
        const char* says;
    } refused[] = {
        { "Kick.wav 'Absent\xe9.wav'", "tessaloom: cannot open Absent\\xe9.wav: no such file\n" },
        { "Kick.wav --json 'Nowhere\xe9/r.json'", "no folder " },
        { "Kick.wav --json 'Dossier\xe9/r.json'", "tessaloom: cannot write Dossier\\xe9/r.json: the name of its folder is not UTF-8 text, and this program cannot write into such a folder\n" },
    };

    for (const auto& r : refused)
    {
        const auto result = runBytes (r.arguments);
        EXPECT_EQ (result.exitCode, 2) << r.arguments;
        // Two rows give the complete message. The one for the folder that is not there gives a
        // fragment, so it also has to show the folder's name with its byte escaped.
        EXPECT_TRUE (result.err == r.says || (result.err.contains (r.says) && result.err.contains ("Nowhere\\xe9"))) << result.err;
    }
}
