#include "tools/cli/OutputFiles.h"

#include "tools/png/PngFile.h"
#include "tools/png/WholeFile.h"

#include "tools/cli/CliError.h"
#include "tools/cli/CommandArguments.h"
#include "tools/cli/WorkingFolder.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <tuple>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace tsl::cli
{
namespace
{
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

/** The path a target is written to: its own bytes where they are not UTF-8 text. */
fs::path writtenPath (const OutputTarget& target)
{
    return target.rawFile.empty() ? pathOf (target.file) : fs::path (target.rawFile);
}

bool writable (const OutputTarget& target)
{
   #if JUCE_WINDOWS
    return target.file.hasWriteAccess();
   #else
    return access (writtenPath (target).c_str(), W_OK) == 0;
   #endif
}

const char* kindOf (fs::file_type type)
{
    switch (type)
    {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::fifo:      return "a FIFO";
        case fs::file_type::socket:    return "a socket";
        default:                       return "not a regular file";
    }
}

[[noreturn]] void refuse (const juce::String& message)
{
    throw CliError (message.toStdString());
}

#if ! JUCE_WINDOWS
// The temporaries written beside their targets, for a signal that ends the program before
// they are moved into place: the handler may only call what a signal may (unlink, raise).
constexpr int kMaxTemporaries = 8;
char temporaryPaths[kMaxTemporaries][4096];
volatile std::sig_atomic_t temporaryCount = 0;

extern "C" void removeTemporariesAndEnd (int signalNumber)
{
    for (int i = 0; i < temporaryCount; ++i)
        unlink (temporaryPaths[i]);

    std::signal (signalNumber, SIG_DFL);
    raise (signalNumber);
}

void rememberTemporary (const juce::File& file)
{
    static const bool handled = []
    {
        for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
            std::signal (signalNumber, removeTemporariesAndEnd);

        return true;
    }();
    juce::ignoreUnused (handled);

    const auto path = file.getFullPathName().toStdString();

    if (temporaryCount < kMaxTemporaries && path.size() < sizeof (temporaryPaths[0]))
    {
        std::memcpy (temporaryPaths[temporaryCount], path.c_str(), path.size() + 1);
        temporaryCount = temporaryCount + 1;
    }
}

void forgetTemporaries()
{
    temporaryCount = 0;
}
#else
void rememberTemporary (const juce::File&) {}
void forgetTemporaries() {}
#endif
} // namespace

OutputTarget resolveOutput (const juce::String& option, const juce::String& argument)
{
    const auto path = shownArgument (argument);
    OutputTarget target;
    target.option = option;
    target.given = path;

    // The standard streams by their device names are the streams, never files to replace.
    if (path == "/dev/stderr")
        refuse (option + " cannot write to standard error, where the messages go");

    if (path == "-" || path == "/dev/stdout")
    {
        if (option != "--json")
            refuse (option + " cannot write to standard output");

        target.toStandardOutput = true;
        return target;
    }

    // "newdir/" names a folder, which a file written there would not be.
    if (path.endsWithChar ('/') || (juce::File::getSeparatorChar() == '\\' && path.endsWithChar ('\\')))
        refuse (option + " " + path + " ends with a separator: name a file");

    // A name in bytes that are not UTF-8 is written under those bytes.
    const auto raw = rawArgument (argument);
    auto where = raw ? pathOf (fileInWorkingFolder (".", "write")) / fs::path (*raw) : pathOf (fileInWorkingFolder (path, "write"));
    std::error_code error;

    // A link is written through: its target is replaced (or made, where it is not there yet), the
    // link stays. Links are followed one at a time, as the system does, up to its limit.
    for (int hops = 0; fs::is_symlink (fs::symlink_status (where, error)); ++hops)
    {
        const auto next = fs::read_symlink (where, error);

        if (error || hops >= 40)
            refuse ("cannot follow the link " + path + ": " + juce::String (error ? error.message() : std::string ("too many links")));

        where = (next.is_absolute() ? next : where.parent_path() / next).lexically_normal();
    }

    const auto status = fs::status (where, error);

    if (fs::exists (status) && ! fs::is_regular_file (status))
        refuse (option + " " + path + " is " + kindOf (status.type()) + ", not a file");

    if (const auto bytes = where.string(); juce::CharPointer_UTF8::isValidString (bytes.c_str(), std::numeric_limits<int>::max()))
    {
        target.file = juce::File (juce::String::fromUTF8 (bytes.c_str()));
    }
    else
    {
        // The temporary beside it has a name of UTF-8 text, in a folder that must have one too.
        const auto folderBytes = where.parent_path().string();

        if (! fs::is_directory (where.parent_path(), error))
            refuse ("cannot write " + path + ": no folder " + escapedUtf8 (folderBytes.c_str()));

        if (! juce::CharPointer_UTF8::isValidString (folderBytes.c_str(), std::numeric_limits<int>::max()))
            refuse ("cannot write " + path + ": the name of its folder is not UTF-8 text, and this program cannot write into such a folder");

        target.file = juce::File (juce::String::fromUTF8 (folderBytes.c_str())).getChildFile (escapedUtf8 (where.filename().string().c_str()));
        target.rawFile = bytes;
    }

    const auto folder = target.file.getParentDirectory();

    if (! folder.isDirectory())
        refuse ("cannot write " + path + ": no folder " + folder.getFullPathName());

    // The report is written beside its target and renamed over it, so the folder must take new files.
    if (! folder.hasWriteAccess())
        refuse ("cannot write " + path + ": the folder " + folder.getFullPathName() + " cannot be written to");

    if (fs::exists (status) && ! writable (target))
        refuse ("cannot write " + path + ": the file is read-only");

    return target;
}

bool isSameFile (const juce::File& first, const juce::File& second)
{
    std::error_code error;
    // Comparing paths covers files that do not exist yet. equivalent needs both to exist and also
    // catches two paths to one file, such as hard links; if it fails, the answer is false.
    return first == second || (first.exists() && second.exists() && fs::equivalent (pathOf (first), pathOf (second), error));
}

// Owns the temporary file: destroying an entry deletes the file if it was not renamed.
struct OutputBatch::Pending
{
    OutputTarget target;
    std::unique_ptr<juce::TemporaryFile> temporary;
};

OutputBatch::OutputBatch() = default;

OutputBatch::~OutputBatch()
{
    // What was not moved into place is removed with its TemporaryFile.
    forgetTemporaries();
}

void OutputBatch::prepare (const OutputTarget& target, const juce::MemoryBlock& bytes)
{
    auto entry = std::make_unique<Pending>();
    entry->target = target;
    entry->temporary = std::make_unique<juce::TemporaryFile> (target.file, juce::TemporaryFile::useHiddenFile);
    const auto& temporary = entry->temporary->getFile();
    rememberTemporary (temporary);

    if (! png::writeEveryByte (temporary, bytes.getData(), bytes.getSize()))
        refuse ("cannot write " + target.given + ": " + temporary.getParentDirectory().getFullPathName() + " is full or cannot be written to");

    // The replacement keeps what the user set on the file it replaces.
    const auto written = writtenPath (target);

    if (std::error_code error; fs::is_regular_file (written, error))
    {
        fs::permissions (pathOf (temporary), fs::status (written, error).permissions(), error);

       #if ! JUCE_WINDOWS
        struct stat original {};

        // Only root may give a file to another owner; anyone else's file is theirs already.
        if (stat (written.c_str(), &original) == 0)
            std::ignore = chown (temporary.getFullPathName().toRawUTF8(), original.st_uid, original.st_gid);
       #endif
    }

    pending.push_back (std::move (entry));
}

void OutputBatch::preparePicture (const OutputTarget& target, const juce::Image& picture)
{
    const auto bytes = png::encode (picture);

    // An empty result means the encoder failed, so nothing is queued for this target.
    if (bytes.isEmpty())
        refuse ("cannot draw " + target.given);

    prepare (target, bytes);
}

void OutputBatch::commit()
{
    for (auto& entry : pending)
    {
        std::error_code error;

        if (entry->target.rawFile.empty() ? ! entry->temporary->overwriteTargetFileWithTemporary()
                                          : (fs::rename (pathOf (entry->temporary->getFile()), writtenPath (entry->target), error), bool (error)))
            refuse ("cannot write " + entry->target.given);
    }

    forgetTemporaries();
    pending.clear();
}

} // namespace tsl::cli
