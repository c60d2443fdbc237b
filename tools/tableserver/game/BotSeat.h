#pragma once
// A seat that answers from the rules: it readies and moves after the bot
// delay, through the same calls a person's frames make.

#include "Participant.h"
#include "Scheduler.h"

#include <vector>

namespace tablegame {

class Game;

class BotSeat : public Participant {
public:
    BotSeat(Game& game, Scheduler& scheduler, int delayMs) : game_(game), scheduler_(scheduler), delayMs_(delayMs) {}
    ~BotSeat() override;

    void readyWanted(int seat) override;
    void yourTurn(int seat) override;

private:
    void later(std::function<void()> fn);

    Game& game_;
    Scheduler& scheduler_;
    int delayMs_;
    std::vector<Scheduler::TimerId> pending_;
};

} // namespace tablegame
