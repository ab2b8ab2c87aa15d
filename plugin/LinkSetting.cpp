#include "plugin/TessaloomProcessor.h"

void TessaloomProcessor::setLinkGroup (LinkGroup group)
{
    linkGroup.store (static_cast<int> (group));
    syncRole();
}

juce::String TessaloomProcessor::getLinkProblem() const
{
    const std::lock_guard<std::mutex> guard (infoLock);
    return linkProblem;
}

void TessaloomProcessor::syncLinkLocked()
{
    const auto wanted = getLinkGroup();

    if (wanted == registeredLink)
        return;

    // The analysis thread reads the registry: it stops for the change, and syncRole starts
    // it again. A tap's slot is given up here and claimed again there.
    stopAnalysisThread();
    getRegistry().release (slotIndex.exchange (-1), uid.load());

    std::shared_ptr<TapRegistry> next;
    juce::String problem;

    if (wanted != LinkGroup::host)
    {
        next = TapRegistry::forGroup (wanted, problem);

        // A group that cannot be joined is a registry of this instance's own: it meets nobody,
        // and the panel says why.
        if (next == nullptr)
            next = std::make_shared<TapRegistry>();
    }

    registry.store (next != nullptr ? next.get() : &TapRegistry::instance());

    if (groupRegistry != nullptr)
        retiredRegistries.emplace_back (std::move (groupRegistry), audioPasses.load());

    groupRegistry = std::move (next);
    linkProblem = problem;
    registeredLink = wanted;

    if (registeredRole == 0)
        registeredRole = -1;
}

void TessaloomProcessor::letGoOfRetiredRegistries()
{
    const std::lock_guard<std::mutex> guard (infoLock);
    const auto passes = audioPasses.load();

    // Outside processBlock when it was swapped out (an even count), or a pass has ended since:
    // every later pass finds the new registry.
    retiredRegistries.erase (std::remove_if (retiredRegistries.begin(), retiredRegistries.end(),
                                             [passes] (const auto& retired) { return (retired.second & 1u) == 0 || retired.second != passes; }),
                             retiredRegistries.end());
}
