#pragma once

#include <array>

/** Where a tap publishes and an analyzer looks: this host process and plug-in file alone
    (HOST), or one of four groups shared by every instance of this user on this machine. */
enum class LinkGroup
{
    host = 0,
    a,
    b,
    c,
    d
};

inline constexpr int kNumLinkGroups = 5;

/** As the panel prints them and the saved state holds them. */
inline constexpr std::array<const char*, kNumLinkGroups> kLinkGroupNames { "HOST", "A", "B", "C", "D" };

constexpr LinkGroup linkGroupAt (int index) noexcept
{
    return index > 0 && index < kNumLinkGroups ? static_cast<LinkGroup> (index) : LinkGroup::host;
}
