#pragma once
// Cards written as text for the rule tests: one character per card,
// 3-9 T J Q K A 2, X and Y the two jokers, '*' before a card makes it wild
// (keeping that rank as its own). Spaces are ignored.

#include "rules/CardCode.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace rulestest {

inline int RankOf(char ch)
{
    switch (ch) {
    case 'T': return 10;
    case 'J': return 11;
    case 'Q': return 12;
    case 'K': return 13;
    case 'A': return 14;
    case '2': return 15;
    case 'X': return 16;
    case 'Y': return 17;
    default:
        if (ch >= '3' && ch <= '9')
            return ch - '0';
        throw std::invalid_argument("bad card");
    }
}

// Suits cycle and ids count up (from 120, so some ids are 128 or more).
inline std::vector<rules::CardCode> Cards(std::string_view text)
{
    std::vector<rules::CardCode> out;
    bool wild = false;
    for (char ch : text) {
        if (ch == ' ')
            continue;
        if (ch == '*') {
            wild = true;
            continue;
        }
        const int n = static_cast<int>(out.size());
        out.push_back(rules::MakeCard(RankOf(ch), 1 << (n % 4), wild, 120 + n));
        wild = false;
    }
    return out;
}

inline std::vector<std::int16_t> Ranks(std::string_view text)
{
    std::vector<std::int16_t> out;
    for (rules::CardCode c : Cards(text))
        out.push_back(rules::CardRank(c));
    return out;
}

} // namespace rulestest
