#pragma once

#include "plugin/TessaloomProcessor.h"
#include "ui/screen/ScreenHost.h"

namespace tsl::ui
{

/** The analyzer plug-in's side of the screen: its published snapshot, ticked list, parameters and audition fields. [message thread] */
class ProcessorScreenHost : public ScreenHost
{
public:
    explicit ProcessorScreenHost (TessaloomProcessor& processorToUse) : processor (processorToUse) {}

    void copySnapshot (tsl::AnalysisSnapshot& destination) const override;
    bool isTicked (uint64_t ownerUid) const override;
    void setTicked (uint64_t ownerUid, bool ticked) override;
    bool isAuditionHeld() const override;
    float levelRangeChoice() const override;
    float auditionBandChoice() const override;
    tsl::EngineSettings engineSettings() const override;
    void setAuditionSelection (float lowHz, float highHz, uint64_t trackA, uint64_t trackB) override;

private:
    TessaloomProcessor& processor;
};

} // namespace tsl::ui
