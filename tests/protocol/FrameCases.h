#pragma once
// Helpers for the typed-frame tests: card codes and tables of changed frames.

#include "protocol/Frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frametest {

inline int32_t Card(int rank, int suit, int id, bool wild = false, int standsFor = 0)
{
    const uint32_t v = uint32_t(suit) | (uint32_t(standsFor) << 4) | (uint32_t(rank) << 8)
        | (uint32_t(wild ? 1 : 0) << 16) | (uint32_t(id) << 24);
    return static_cast<int32_t>(v);
}

// One change to a frame the decoder accepts, and whether the decoder must
// still accept it.
struct Change {
    std::string what;
    std::function<void(protocol::Frame&)> apply;
    bool accepted = false;
};

// Runs every change on a copy of `valid` through `decode`.
template <class Decode>
void ExpectVerdicts(const protocol::Frame& valid, Decode decode, const std::vector<Change>& changes)
{
    ASSERT_TRUE(decode(valid).has_value()) << "the unchanged frame";
    for (const Change& c : changes) {
        protocol::Frame f = valid;
        c.apply(f);
        EXPECT_EQ(decode(f).has_value(), c.accepted) << c.what;
    }
}

inline std::function<void(protocol::Frame&)> Set(int offset, uint8_t value)
{
    return [=](protocol::Frame& f) { f[offset] = value; };
}

inline std::function<void(protocol::Frame&)> SetLe32(int offset, uint32_t value)
{
    return [=](protocol::Frame& f) { f.setLe32(offset, value); };
}

} // namespace frametest
