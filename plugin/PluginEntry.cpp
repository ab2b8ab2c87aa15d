#include "plugin/TessaloomProcessor.h"

// The wrapper calls this for every new component instance a host creates.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TessaloomProcessor();
}
