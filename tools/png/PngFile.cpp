/*
 * Encodes an image to PNG in memory, then replaces the target file through a temporary one.
 */
#include "tools/png/PngFile.h"

#include "tools/png/WholeFile.h"

namespace tsl::png
{

juce::MemoryBlock encode (const juce::Image& image)
{
    juce::MemoryOutputStream stream;

    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return {};

    return stream.getMemoryBlock();
}

bool write (const juce::Image& image, const juce::File& file)
{
    const auto bytes = encode (image);

    if (bytes.isEmpty())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    // The move is tried only after every byte was written, so a failed write leaves the target
    // untouched.
    return writeEveryByte (temporary.getFile(), bytes.getData(), bytes.getSize()) && temporary.overwriteTargetFileWithTemporary();
}

} // namespace tsl::png
