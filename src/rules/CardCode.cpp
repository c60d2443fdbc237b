/*
 * Integer helpers for the rules: the index of a bit value, the bit value of an index, and an
 * in-place descending sort.
 */
#include "rules/CardCode.h"

#include <utility>

namespace rules {

std::uint8_t BitIndex(std::int16_t value)
{
    std::uint8_t i = 0;
    // Division drops remainders, so 12 goes 6, 3, 1 and gives 3; zero and negative values give 0.
    while (value > 1) {
        value = static_cast<std::int16_t>(value / 2);
        ++i;
    }
    return i;
}

std::int16_t PowerOfTwo(std::int16_t n)
{
    std::int16_t v = 1;
    // n = 14 gives 16384, the largest power that 16 signed bits hold.
    for (std::int16_t i = 0; i < n; ++i)
        v = static_cast<std::int16_t>(v * 2);
    return v;
}

void SortValuesDesc(std::span<std::int16_t> values, std::int16_t n)
{
    const int count = n < static_cast<int>(values.size()) ? n : static_cast<int>(values.size());
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (values[i] < values[j])
                std::swap(values[i], values[j]);
}

} // namespace rules
