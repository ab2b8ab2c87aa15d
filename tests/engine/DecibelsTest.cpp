#include "engine/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tsl
{

// The engine's own conversion against log10 in double, over every power it
// can meet (silence to +60 dB), stepped finely enough to cross every octave's
// mantissa range many times.
TEST (Decibels, PowerToDbIsWithinFloatRoundingOfTheExactValue)
{
    double worst = 0.0;

    for (float power = 1e-15f; power < 1e6f; power *= 1.000173f)
    {
        const auto exact = 10.0 * std::log10 (static_cast<double> (power + 1e-12f));
        worst = std::max (worst, std::abs (powerToDb (power) - exact));
    }

    EXPECT_LT (worst, 1e-5);

    const struct
    {
        float power, db;
    } exactCases[] = { { 0.0f, -120.0f }, { 1.0f, 0.0f }, { 0.1f, -10.0f }, { 4.0f, 6.0206f }, { 1e-6f, -60.0f } };

    for (const auto& c : exactCases)
        EXPECT_NEAR (powerToDb (c.power), c.db, 1e-4f) << c.power;

    EXPECT_EQ (powerToDb (0.0f), silenceDb);
    EXPECT_EQ (powerToDb (std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isnan (powerToDb (std::numeric_limits<float>::quiet_NaN())));
}

// Displays and the masking model compare levels: a louder power never reads lower.
TEST (Decibels, PowerToDbNeverFallsAsPowerRises)
{
    auto previous = powerToDb (0.0f);

    for (float power = 1e-14f; power < 1e4f; power = std::nextafter (power, 1e5f) * 1.00001f)
    {
        const auto db = powerToDb (power);
        ASSERT_GE (db, previous) << power;
        previous = db;
    }
}

} // namespace tsl
