#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace tsl::cli
{

/** Where one option's output goes, checked before any analysis. */
struct OutputTarget
{
    /** The option and the path as the user gave them: "--json", "report.json". */
    juce::String option, given;
    /** "-": the output goes to standard output. */
    bool toStandardOutput = false;
    /** The regular file written: the path itself, or the final target of a symlink. */
    juce::File file;
    /** Where file's name is not UTF-8 text: its path as bytes (file then holds the name escaped). */
    std::string rawFile;
};

/** Checks an output path: "-" for standard output (the JSON only), or a file that does not
    exist or is a regular file, in a folder that exists and may be written; a symlink is
    followed to its target. Anything else (a folder, a device, a FIFO, a socket) is refused.
    Throws CliError. */
OutputTarget resolveOutput (const juce::String& option, const juce::String& argument);

/** True when both name the same file, whether it exists yet or not. */
bool isSameFile (const juce::File& first, const juce::File& second);

/**
    Writes a set of files complete or not at all: each is first written to a
    temporary file beside its target, and only once every one of them is
    written are they renamed into place. A replaced file keeps its mode, and
    its owner where the user may set it. When one cannot be written, no
    target has been touched and the temporary files are removed.
*/
class OutputBatch
{
public:
    OutputBatch();
    ~OutputBatch();

    /** Writes the bytes to a temporary file beside the target. Throws CliError. */
    void prepare (const OutputTarget& target, const juce::MemoryBlock& bytes);

    /** The picture as PNG, prepared as above. Throws CliError, also when it cannot be encoded. */
    void preparePicture (const OutputTarget& target, const juce::Image& picture);

    /** Renames every prepared file into place. Throws CliError. */
    void commit();

private:
    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending;
};

} // namespace tsl::cli
