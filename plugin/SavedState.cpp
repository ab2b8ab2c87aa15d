#include "plugin/SongMapState.h"
#include "plugin/StateStreamCheck.h"
#include "plugin/TessaloomProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace
{
const juce::Identifier rootType ("Tessaloom");
const juce::Identifier versionProperty ("version");
const juce::Identifier uidProperty ("uid");
const juce::Identifier nameProperty ("name");
const juce::Identifier nameCustomProperty ("nameCustom");
const juce::Identifier colourProperty ("colour");
const juce::Identifier colourCustomProperty ("colourCustom");
const juce::Identifier tickedProperty ("ticked");
const juce::Identifier linkProperty ("link");
const juce::Identifier songMapProperty ("songMap");

constexpr int kStateVersion = 1;
constexpr int kMinStateBytes = 8;

/** Lowercase hexadecimal, most significant digit first, no leading zeros. */
juce::String toHex (uint64_t value)
{
    if (value == 0)
        return "0";

    char digits[17] {};
    int start = 16;

    for (; value != 0; value >>= 4)
        digits[--start] = "0123456789abcdef"[value & 0xf];

    return juce::String (digits + start);
}

/** The loaded parameter tree, made to leave alone every parameter it does not
    give a finite number: those keep their current values instead of falling
    back to defaults (what replaceState does with an absent one) or becoming
    NaN or infinite. */
juce::ValueTree completedParameterState (const juce::ValueTree& loaded, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id");
    static const juce::Identifier valueProperty ("value");
    auto state = loaded.createCopy();

    // A value is written as a number; a missing one or one of another type is damage, which
    // JUCE would read as 0.
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto& value = state.getChild (i)[valueProperty];
        const auto isNumber = value.isDouble() || value.isInt() || value.isInt64() || value.isBool();

        if (! isNumber || ! std::isfinite (static_cast<float> (value)))
        {
            state.removeChild (i, nullptr);
            continue;
        }

        // Held as the parameter will hold it, so that the next save says what the plug-in does.
        if (auto* param = parameters.getParameter (state.getChild (i)[idProperty].toString()))
        {
            const auto& range = param->getNormalisableRange();
            state.getChild (i).setProperty (valueProperty, range.snapToLegalValue (juce::jlimit (range.start, range.end, static_cast<float> (value))), nullptr);
        }
    }

    // Ids are compared as text: a damaged state may hold any type there.
    juce::StringArray loadedIds;

    for (const auto& param : state)
        loadedIds.add (param[idProperty].toString());

    for (const auto& current : parameters.copyState())
        if (! loadedIds.contains (current[idProperty].toString()))
            state.appendChild (current.createCopy(), nullptr);

    return state;
}
/** A host may leave an on/off or choice parameter at any normalised value
    (0.18 means off), and replaceState skips a parameter whose value rounds to
    the loaded one. After a load every parameter holds exactly the state's value. */
void settleParameters (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty ("id");
    static const juce::Identifier valueProperty ("value");

    for (const auto& child : state)
        if (auto* param = parameters.getParameter (child[idProperty].toString()))
        {
            const auto exact = param->convertTo0to1 (static_cast<float> (child[valueProperty]));

            if (param->getValue() != exact)
                param->setValueNotifyingHost (exact);
        }
}
} // namespace

void TessaloomProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree root (rootType);
    root.setProperty (versionProperty, kStateVersion, nullptr);
    root.setProperty (uidProperty, toHex (uid.load()), nullptr);
    {
        const std::lock_guard<std::mutex> guard (infoLock);
        root.setProperty (nameProperty, trackName, nullptr);
        root.setProperty (nameCustomProperty, nameCustom, nullptr);
    }

    root.setProperty (colourProperty, colourIndex.load(), nullptr);
    root.setProperty (colourCustomProperty, colourPicked.load(), nullptr);
    root.setProperty (linkProperty, kLinkGroupNames[static_cast<size_t> (getLinkGroup())], nullptr);

    // A whole list, never half of one being written.
    std::array<uint64_t, kMaxTicked> list {};

    while (! readTicked (list))
        std::this_thread::yield();

    juce::StringArray ticked;

    for (const auto value : list)
        if (value != 0)
            ticked.add (toHex (value));

    root.setProperty (tickedProperty, ticked.joinIntoString (" "), nullptr);

    tsl::SongMap song;
    copySongMap (song);

    if (! song.empty())
        root.setProperty (songMapProperty, songMapToBytes (song), nullptr);

    root.appendChild (parameters.copyState(), nullptr);

    juce::MemoryOutputStream stream (destData, false);
    root.writeToStream (stream);
}

void TessaloomProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < kMinStateBytes
        || ! isWellFormedTreeStream (data, static_cast<size_t> (sizeInBytes)))
        return;

    const auto root = juce::ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));

    if (! root.isValid() || ! root.hasType (rootType))
        return;

    if (const auto params = root.getChildWithName (parameters.state.getType()); params.isValid())
    {
        const auto completed = completedParameterState (params, parameters);
        parameters.replaceState (completed);
        settleParameters (completed, parameters);
    }

    // A state without the setting (an older build's), or with one this build does not know, is HOST.
    const auto savedLink = root[linkProperty].toString();
    auto link = LinkGroup::host;

    for (int i = 0; i < kNumLinkGroups; ++i)
        if (savedLink == kLinkGroupNames[static_cast<size_t> (i)])
            link = linkGroupAt (i);

    linkGroup.store (static_cast<int> (link));

    // The project's own map, or none: a map that is damaged, of another version or too large is
    // dropped, and the rest of the state loads.
    tsl::SongMap song;

    if (const auto* saved = root[songMapProperty].getBinaryData(); saved != nullptr)
        songMapFromBytes (saved->getData(), saved->getSize(), song);

    replaceSongMap (song);

    {
        const std::lock_guard<std::mutex> guard (infoLock);

        const auto loadedUid = static_cast<uint64_t> (root[uidProperty].toString().getHexValue64());
        // A typed name is restored by the panel's rules (trimmed, one line, at most 24 characters);
        // one that is empty by them is no typed name, and the host's name may follow again.
        if (static_cast<bool> (root[nameCustomProperty]))
            renameLocked (root[nameProperty].toString(), true);
        else
            nameCustom = false;

        // Read as a number first: a colour beyond any integer (NaN, 1e300) is no colour.
        if (const auto colour = static_cast<double> (root[colourProperty]); root.hasProperty (colourProperty) && std::isfinite (colour))
        {
            colourIndex.store (static_cast<int> (juce::jlimit (0.0, static_cast<double> (kNumColours - 1), colour)));
            // An older build's state does not say who chose its colour: it is kept, as picked.
            colourPicked.store (! root.hasProperty (colourCustomProperty) || static_cast<bool> (root[colourCustomProperty]));
        }

        if (loadedUid != 0 && loadedUid != uid.load())
        {
            getRegistry().release (slotIndex.exchange (-1), uid.load());
            uid.store (loadedUid);

            // The next syncRole claims a slot again, asking for the loaded uid.
            if (registeredRole == 0)
                registeredRole = -1;
        }

        juce::StringArray tokens;
        tokens.addTokens (root[tickedProperty].toString(), " ", {});
        tokens.removeEmptyStrings();

        // A uid listed again is an empty entry, as a zero is: a track is never paired with itself.
        std::array<uint64_t, kMaxTicked> loaded {};

        for (int i = 0; i < kMaxTicked && i < tokens.size(); ++i)
        {
            const auto value = static_cast<uint64_t> (tokens[i].getHexValue64());
            loaded[static_cast<size_t> (i)] = std::find (loaded.begin(), loaded.begin() + i, value) == loaded.begin() + i ? value : 0;
        }

        const SequenceLock::ScopedWrite write (tickedSequence);

        for (size_t i = 0; i < loaded.size(); ++i)
            tickedOwners[i].store (loaded[i]);
    }

    syncRole();

    const std::lock_guard<std::mutex> guard (infoLock);

    if (const auto index = slotIndex.load(); index >= 0)
        publishIdentity (index);
}
