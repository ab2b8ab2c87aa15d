#pragma once

#include <cstdint>

namespace tsl
{

/** The thirteen analysis settings, rebuilt from the parameters before every step.
    The first seven are structural: changing any of them reconfigures the engine. */
struct EngineSettings
{
    int32_t resIndex = 2;
    bool multiRes = true;
    int32_t windowType = 1;
    int32_t rateIndex = 1;
    int32_t bandsIndex = 2;
    int32_t spreadMode = 1;
    int32_t channelMode = 0;

    int32_t weighting = 1;
    int32_t integIndex = 3;
    int32_t speedIndex = 1;
    float sensitivity = 0.5f;
    float depthDb = 24.0f;
    float floorDb = -70.0f;

    /** True when the seven structural fields are equal. */
    bool hasSameStructureAs (const EngineSettings& other) const noexcept
    {
        return resIndex == other.resIndex && multiRes == other.multiRes && windowType == other.windowType
            && rateIndex == other.rateIndex && bandsIndex == other.bandsIndex
            && spreadMode == other.spreadMode && channelMode == other.channelMode;
    }
};

enum WindowType : int32_t
{
    hannWindow = 0,
    blackmanHarrisWindow = 1,
    kaiserWindow = 2,
    flatTopWindow = 3
};

enum SpreadMode : int32_t
{
    spreadOff = 0,
    spreadCritical = 1,
    spreadWide = 2
};

enum Weighting : int32_t
{
    weightingFlat = 0,
    weightingLowEnd = 1,
    weightingLoudness = 2
};

} // namespace tsl
