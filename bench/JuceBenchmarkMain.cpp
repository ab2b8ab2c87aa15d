// Benchmarks that build processors need JUCE's message machinery, as the tests do.
#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#if ! JUCE_WINDOWS
    #include <unistd.h>
#endif

int main (int argc, char** argv)
{
   #if ! JUCE_WINDOWS
    // Link groups of this run's own: a benchmark never joins a session running on the machine.
    setenv ("TESSALOOM_LINK_SCOPE", std::to_string (getpid() % 1000000).c_str(), 0);
   #endif

    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
