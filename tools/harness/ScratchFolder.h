#pragma once

#include <juce_core/juce_core.h>

/** A folder of one's own in the temporary directory: made under a name no other
    process can take at the same moment (the system creates it or refuses, and
    another name is tried), and removed with everything in it when this goes.
    Tests run side by side in many processes; a name that was merely free when
    asked can be taken, or deleted, by the test beside. */
class ScratchFolder
{
public:
    /** prefix names the folder's owner, for whoever finds one left by a crash. */
    explicit ScratchFolder (const juce::String& prefix);
    ~ScratchFolder();

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    /** The folder, or an empty File when none could be made. */
    const juce::File& getFile() const noexcept { return folder; }

private:
    juce::File folder;
};
