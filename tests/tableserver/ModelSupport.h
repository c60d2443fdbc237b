#pragma once
// Helpers for driving the table model directly: cards from text and a
// participant that writes down what it hears.

#include "game/Game.h"
#include "../rules/CardText.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tabletest {

using rules::CardCode;

// Cards written as in the rule tests ('*' makes the next card wild); suits
// cycle but the jokers carry suit bit 1 as dealt; ids count up from `firstId`.
inline std::vector<CardCode> Cards(std::string_view text, int firstId = 0)
{
    std::vector<CardCode> out = rulestest::Cards(text);
    for (size_t n = 0; n < out.size(); ++n) {
        const int rank = rules::CardRank(out[n]);
        const int suit = rank >= rules::RankLowJoker ? 1 : rules::CardSuit(out[n]);
        out[n] = rules::MakeCard(rank, suit, rules::IsWildCard(out[n]), firstId + static_cast<int>(n));
    }
    return out;
}

// A deal from one text per seat (ids stay unique across the seats).
inline tablegame::Deal DealOf(const std::vector<std::string>& seats, int task = 1)
{
    tablegame::Deal d;
    int id = 0;
    for (const auto& s : seats) {
        d.hands.push_back(Cards(s, id));
        id += 20;
    }
    d.bonusTask = task;
    return d;
}

// A card of `hand` by rank (the k-th of that rank).
inline CardCode Held(const tablegame::Hand& hand, int seat, int rank, int k = 0)
{
    for (CardCode c : hand.held(seat))
        if (rules::CardRank(c) == rank && k-- == 0)
            return c;
    throw std::invalid_argument("not held");
}

// What one participant heard; it outlives the participant, which the table
// owns and drops when the person leaves.
struct Journal {
    std::vector<std::string> events;
    std::vector<tablegame::Report> reports;
    std::vector<tablegame::Settlement> settlements;
    std::vector<CardCode> cards;
    int turns = 0, readyAsks = 0;

    bool heard(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

struct Recorder : tablegame::Participant {
    explicit Recorder(Journal& journal) : j(journal) {}
    Journal& j;

    void welcomed(int) override { j.events.push_back("welcomed"); }
    void playerSeated(int s) override { j.events.push_back("seated " + std::to_string(s)); }
    void playerReady(int s) override { j.events.push_back("ready " + std::to_string(s)); }
    void playerLeft(int s, const tablegame::PlayerProfile& p) override
    {
        j.events.push_back("left " + std::to_string(s) + " " + p.account);
    }
    void dealt(const std::vector<CardCode>& c, int) override
    {
        j.cards = c;
        j.events.push_back("dealt");
    }
    void reported(const tablegame::Report& r) override { j.reports.push_back(r); }
    void settled(const tablegame::Settlement& s) override
    {
        j.settlements.push_back(s);
        j.events.push_back("settled");
    }
    void leftInPlay(int s) override { j.events.push_back("left in play " + std::to_string(s)); }
    void tableEnded(const std::string& n) override { j.events.push_back("ended " + n); }
    void readyWanted(int) override { ++j.readyAsks; }
    void yourTurn(int) override { ++j.turns; }
};

inline tablegame::PlayerProfile Person(const std::string& account)
{
    tablegame::PlayerProfile p;
    p.account = account;
    p.nickname = account;
    return p;
}

} // namespace tabletest
