/*
 * Loads the built plug-in through JUCE's own plug-in hosting and reads or replaces the state tree
 * it saves. A Host scans one bundle as it is constructed, and create then instantiates what that
 * scan found. pluginTree and loadPluginTree are inverses: one peels the host's wrapper off the
 * saved bytes, the other puts it back, and both choose between Turtle and XML by asking the
 * instance for its format. A test therefore changes settings by reading the tree, editing it and
 * loading it again.
 */
#include "HostHarness.h"

#include "tools/harness/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace hosttest
{

juce::String bundlePath()
{
    const auto bundle = juce::SystemStats::getEnvironmentVariable ("TESSALOOM_VST3_BUNDLE", {});

   #if JUCE_WINDOWS
    // JUCE 7's Windows VST3 hosting opens the module inside the bundle, not the bundle folder.
    if (juce::File (bundle).isDirectory())
        return juce::File (bundle).getChildFile ("Contents/x86_64-win/Tessaloom.vst3").getFullPathName();
   #endif

    return bundle;
}

std::vector<Format> builtFormats()
{
   #if defined (TESSALOOM_LV2_BUNDLE)
    return { Format::vst3, Format::lv2 };
   #else
    return { Format::vst3 };
   #endif
}

const char* formatName (Format format)
{
    return format == Format::lv2 ? "LV2" : "VST3";
}

Host::Host (Format kind)
{
   #if defined (TESSALOOM_LV2_BUNDLE)
    if (kind == Format::lv2)
    {
        // Only the bundle the build made. JUCE's LV2 hosting always reads ~/.lv2 as well, where an
        // installed copy has the same URI and would stand in for it: this process's home is empty.
        static const ScratchFolder home { "tessaloom-host-home" };
        // HOME has to change before the format below exists and searches. It stays changed for the
        // rest of the process, and the static folder lasts as long.
        setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

        auto lv2 = std::make_unique<juce::LV2PluginFormat>();
        const juce::File bundle (TESSALOOM_LV2_BUNDLE);
        // An LV2 search path names folders that hold bundles, so the bundle's parent is given; the
        // plug-in is then looked up by URI, not by file.
        lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        lv2->findAllTypesForFile (descriptions, lv2Uri);
        format = std::move (lv2);
        return;
    }
   #endif

    // Without the LV2 bundle the parameter goes unread, and a request for LV2 also gets the VST3
    // format.
    juce::ignoreUnused (kind);
    format = std::make_unique<juce::VST3PluginFormat>();
    format->findAllTypesForFile (descriptions, bundlePath());
}

std::unique_ptr<juce::AudioPluginInstance> Host::create (double sampleRate, int blockSize)
{
    // A scan that found nothing gives null without failing a test, so callers check the result.
    if (descriptions.isEmpty())
        return {};

    juce::String error;
    auto instance = format->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

namespace
{
bool isLv2 (juce::AudioPluginInstance& instance)
{
    return instance.getPluginDescription().pluginFormatName == "LV2";
}

/** An LV2 host's state is Turtle; the plug-in's own state is the base64 literal of its
    StateString property. The range of that literal's text in the state. */
juce::Range<int> lv2StateLiteral (const juce::String& turtle)
{
    // Each search starts where the last one ended, and a miss carries -1 through to the empty
    // range. Base64 contains no quote, so the next quote closes the literal: with quotes at 40 and
    // 45 the range is 41 to 45, four characters.
    const auto property = turtle.indexOf (juce::String (lv2Uri) + ":StateString>");
    const auto open = property < 0 ? -1 : turtle.indexOfChar (property, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}
} // namespace

juce::ValueTree pluginTree (juce::AudioPluginInstance& instance, juce::MemoryBlock* componentBytes)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    juce::MemoryBlock bytes;

    if (isLv2 (instance))
    {
        const auto turtle = hostState.toString();
        const auto literal = lv2StateLiteral (turtle);

        if (literal.isEmpty() || ! bytes.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd())))
            return {};
    }
    else
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
            return {};

        bytes.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    }

    // Filled before the tree is parsed, but left untouched by the early returns above.
    if (componentBytes != nullptr)
        *componentBytes = bytes;

    return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
}

void loadPluginTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    {
        // The stream trims the block to the bytes written when it is destroyed, so the scope must
        // close before bytes is encoded.
        juce::MemoryOutputStream stream (bytes, false);
        tree.writeToStream (stream);
    }

    juce::MemoryBlock hostState;

    if (isLv2 (instance))
    {
        // The host's own state with the plug-in's literal replaced.
        instance.getStateInformation (hostState);
        const auto turtle = hostState.toString();
        const auto literal = lv2StateLiteral (turtle);
        const auto replaced = turtle.substring (0, literal.getStart()) + bytes.toBase64Encoding() + turtle.substring (literal.getEnd());
        // The count is in UTF-8 bytes and leaves out the terminating null.
        hostState.replaceAll (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
    }
    else
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
    }

    instance.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

bool isClean (float x)
{
    // Zero passes, while 1e-40f, below the smallest normal float of about 1.18e-38, does not.
    return std::isfinite (x) && (x == 0.0f || std::fpclassify (x) != FP_SUBNORMAL);
}

} // namespace hosttest
