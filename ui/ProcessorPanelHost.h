#pragma once

#include "plugin/TessaloomProcessor.h"
#include "ui/PanelHost.h"

namespace tsl::ui
{

/** The plug-in's side of the panel and its screen: its parameters, published snapshot,
    ticked list, audition and reset flags, identity and the registry it shares. [message thread] */
class ProcessorPanelHost : public PanelHost
{
public:
    explicit ProcessorPanelHost (TessaloomProcessor& processorToUse) : processor (processorToUse) {}

    void copySnapshot (tsl::AnalysisSnapshot& destination) const override;
    bool isTicked (uint64_t ownerUid) const override;
    void setTicked (uint64_t ownerUid, bool ticked) override;
    bool isAuditionHeld() const override;
    float levelRangeChoice() const override;
    float auditionBandChoice() const override;
    tsl::EngineSettings engineSettings() const override;
    void setAuditionSelection (float lowHz, float highHz, uint64_t trackA, uint64_t trackB) override;
    std::shared_ptr<const tsl::SongMap> songMap() const override;
    double playHeadSeconds() const override { return processor.getPlayHeadSeconds(); }

    juce::RangedAudioParameter* parameter (const juce::String& id) override;
    bool isAnalyzer() const override;
    void readTracks (TrackTable& table) const override;
    std::atomic<float>& pendingTrim (int slot) override;
    void setAuditionHeld (bool held) override;
    void requestReset() override;
    int currentPrecision() const override;
    void applyPrecision (int preset) override;
    juce::String trackName() const override;
    void setTrackName (const juce::String& name) override;
    int colourIndex() const override;
    void setColour (int index) override;
    float meterLevel() const override;
    float trimDb() const override;
    bool isLinked() const override;
    int linkGroup() const override;
    void setLinkGroup (int group) override;
    juce::String linkProblem() const override;

private:
    TessaloomProcessor& processor;
    /** The song map as last copied, and the processor's count of changes then. */
    mutable std::shared_ptr<const tsl::SongMap> song;
    mutable uint64_t songVersion = 0;
};

} // namespace tsl::ui
