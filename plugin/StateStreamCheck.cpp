/*
 * Walks a serialised value tree without building anything, to find out whether JUCE's parser can
 * be let loose on it. Reader keeps one position in the bytes; its small methods check that enough
 * data is left before they move on, and tree and var call themselves for children and array
 * elements. The first fault returns false through every level, after which the position means
 * nothing and the Reader is finished with. The walk has to consume the same bytes as JUCE's reader
 * would, or the two would disagree about where the next item starts.
 */
#include "plugin/StateStreamCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// The deepest tree Tessaloom writes is three levels; anything far deeper is damage.
constexpr int kMaxDepth = 32;

enum VarMarker : uint8_t
{
    intMarker = 1,
    boolTrueMarker = 2,
    boolFalseMarker = 3,
    doubleMarker = 4,
    stringMarker = 5,
    int64Marker = 6,
    arrayMarker = 7,
    binaryMarker = 8
};

/** Well-formed UTF-8 up to the first NUL or the end: JUCE's string code
    misreads broken multi-byte sequences, and its tokeniser then copies a
    negative length. */
bool isValidUtf8 (const uint8_t* text, size_t size) noexcept
{
    for (size_t i = 0; i < size && text[i] != 0;)
    {
        const auto lead = text[i];
        size_t continuation = 0;

        // 0xc2 is the lowest two-byte lead because 0xc0 and 0xc1 could only begin overlong forms;
        // above 0xf4 lie code points past U+10FFFF. A stray continuation byte, 0x80 to 0xbf, also
        // ends up in the last branch.
        if (lead < 0x80)
            continuation = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuation = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuation = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuation = 3;
        else
            return false;

        // i is below size, so the subtraction cannot wrap. A three-byte lead at i = 3 of 5 bytes
        // has 2 >= 2 and fails, as its last byte would lie outside.
        if (continuation >= size - i)
            return false;

        for (size_t k = 1; k <= continuation; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += continuation + 1;
    }

    return true;
}

class Reader
{
public:
    Reader (const uint8_t* bytes, size_t size) noexcept : data (bytes), end (size) {}

    // Reads a type name, a property count, the name and value pairs, a child count and then the
    // children, in that order.
    bool tree (int depth)
    {
        bool typeIsEmpty = true;

        // JUCE takes an empty type name for an invalid tree and reads no counts after it, so
        // nothing sensible could follow.
        if (depth > kMaxDepth || ! string (typeIsEmpty) || typeIsEmpty)
            return false;

        int numProperties = 0;

        if (! count (numProperties))
            return false;

        // JUCE never writes a name twice in one tree; reading one makes it
        // compare the two values, binary data included.
        std::vector<std::string_view> names;

        for (int i = 0; i < numProperties; ++i)
        {
            bool nameIsEmpty = true;
            // Noted before string moves the position. The view made from it below is bounded
            // because string has found the terminator by then, and it points into the input rather
            // than owning a copy.
            const auto* name = reinterpret_cast<const char*> (data + position);

            if (! string (nameIsEmpty) || nameIsEmpty)
                return false;

            names.emplace_back (name);

            if (! var (depth + 1))
                return false;
        }

        // Sorting puts equal names side by side, so one pass over neighbours finds a duplicate.
        std::sort (names.begin(), names.end());

        if (std::adjacent_find (names.begin(), names.end()) != names.end())
            return false;

        int numChildren = 0;

        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    size_t remaining() const noexcept { return end - position; }

    bool skip (size_t n) noexcept
    {
        // Compared with what is left rather than by adding to position, as a huge n could overflow
        // the sum.
        if (n > remaining())
            return false;

        position += n;
        return true;
    }

    bool byte (uint8_t& value) noexcept
    {
        if (remaining() < 1)
            return false;

        value = data[position++];
        return true;
    }

    // The first byte holds the sign in its top bit and the number of magnitude bytes in the rest,
    // lowest byte first. 02 2c 01 gives 0x012c = 300, 81 05 gives -5, and a lone 00 gives 0.
    bool compressedInt (int64_t& value) noexcept
    {
        uint8_t sizeByte = 0;

        if (! byte (sizeByte))
            return false;

        const int numBytes = sizeByte & 0x7f;

        if (numBytes > 4 || static_cast<size_t> (numBytes) > remaining())
            return false;

        uint32_t magnitude = 0;

        for (int i = 0; i < numBytes; ++i)
            magnitude |= static_cast<uint32_t> (data[position++]) << (8 * i);

        // Four bytes with the top bit set become negative, as in JUCE's int. Widening before the
        // negation keeps -2147483648 from overflowing.
        const auto signedMagnitude = static_cast<int64_t> (static_cast<int32_t> (magnitude));
        value = (sizeByte & 0x80) != 0 ? -signedMagnitude : signedMagnitude;
        return true;
    }

    /** A number of items, each of which needs at least one more byte. */
    bool count (int& value) noexcept
    {
        int64_t n = 0;

        // Limits the loops that follow: a count of a million with 50 bytes left fails here, before
        // anything is read or allocated for it.
        if (! compressedInt (n) || n < 0 || static_cast<uint64_t> (n) > remaining())
            return false;

        value = static_cast<int> (n);
        return true;
    }

    bool string (bool& isEmpty) noexcept
    {
        const auto* start = data + position;
        // With nothing left the search covers zero bytes and finds no terminator, so the end of
        // the data fails too.
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (start, 0, remaining()));

        if (terminator == nullptr)
            return false;

        const auto length = static_cast<size_t> (terminator - start);
        isEmpty = length == 0;
        position += length + 1;
        return isValidUtf8 (start, length);
    }

    // A value is a length, a marker byte and a payload; the length counts the marker. Values share
    // the depth limit with trees, since arrays nest as well.
    bool var (int depth) noexcept
    {
        int64_t numBytes = 0;

        if (depth > kMaxDepth || ! compressedInt (numBytes))
            return false;

        // A length of zero is how JUCE writes an empty var, with no marker after it.
        if (numBytes <= 0)
            return true;

        const auto payload = static_cast<uint64_t> (numBytes - 1);
        uint8_t marker = 0;

        // Leaves room for the marker as well as the payload: an int has length 5 and payload 4, so
        // 4 bytes left are too few. After the marker is read the whole payload is known to be in
        // range, which the string case relies on.
        if (payload >= remaining() || ! byte (marker))
            return false;

        switch (marker)
        {
            // Scalars advance by the width of their type, not by the declared length, because JUCE
            // reads them that way.
            case intMarker:       return skip (4);
            case int64Marker:     return skip (8);
            case doubleMarker:    return skip (8);
            case boolTrueMarker:
            case boolFalseMarker: return true;

            case arrayMarker:
            {
                int numElements = 0;

                if (! count (numElements))
                    return false;

                for (int i = 0; i < numElements; ++i)
                    if (! var (depth + 1))
                        return false;

                return true;
            }

            case stringMarker:
                return isValidUtf8 (data + position, static_cast<size_t> (payload)) && skip (static_cast<size_t> (payload));

            case binaryMarker:
            default:
                // Binary data and unknown markers are stepped over by their declared length.
                return skip (static_cast<size_t> (payload));
        }
    }

    const uint8_t* data;
    size_t end;
    size_t position = 0;
};
} // namespace

bool isWellFormedTreeStream (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return false;

    Reader reader (static_cast<const uint8_t*> (data), numBytes);
    return reader.tree (0);
}
