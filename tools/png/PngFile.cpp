/*
 * Encodes a picture in memory before any file is touched, then puts it in place by way of a
 * temporary file.
 */
#include "tools/png/PngFile.h"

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
    // The target is replaced only once the temporary holds all the bytes.
    return temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize()) && temporary.overwriteTargetFileWithTemporary();
}

} // namespace tsl::png
