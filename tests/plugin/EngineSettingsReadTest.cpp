/*
 * Reads the engine settings from a fresh processor, then again after four parameter writes, to
 * check that they start at the defaults of tsl::EngineSettings and follow the parameters.
 */
#include "plugin/TessaloomProcessor.h"

#include <gtest/gtest.h>

TEST (ReadEngineSettings, FollowsTheParameters)
{
    TessaloomProcessor p;
    const auto defaults = p.readEngineSettings();
    const tsl::EngineSettings expected;
    EXPECT_TRUE (defaults.hasSameStructureAs (expected));
    EXPECT_EQ (defaults.weighting, 1);
    EXPECT_EQ (defaults.integIndex, 3);
    EXPECT_EQ (defaults.speedIndex, 1);
    EXPECT_FLOAT_EQ (defaults.sensitivity, 0.5f);
    EXPECT_FLOAT_EQ (defaults.depthDb, 24.0f);
    EXPECT_FLOAT_EQ (defaults.floorDb, -70.0f);

    p.setParamPlain ("sens", 73.0f);
    p.setParamPlain ("channel", 3.0f);
    p.setParamPlain ("multires", 0.0f);
    p.setParamPlain ("floor", -80.0f);
    const auto changed = p.readEngineSettings();
    // The parameter is a percentage and the setting a fraction, so 73 reads back as 0.73.
    EXPECT_FLOAT_EQ (changed.sensitivity, 0.73f);
    EXPECT_EQ (changed.channelMode, 3);
    EXPECT_FALSE (changed.multiRes);
    EXPECT_FLOAT_EQ (changed.floorDb, -80.0f);
}
