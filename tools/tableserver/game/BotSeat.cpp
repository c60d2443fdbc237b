/*
 * Plays a seat by itself: each request from the game becomes a delayed call that checks the seat
 * is still its own before acting.
 */
#include "BotSeat.h"

#include "Bot.h"
#include "Game.h"

namespace tablegame {

BotSeat::~BotSeat()
{
    // The waiting calls hold `this`, so none may outlive the bot.
    for (Scheduler::TimerId id : pending_)
        scheduler_.cancel(id);
}

void BotSeat::later(std::function<void()> fn)
{
    // The id exists only once after() returns, so the callback reads it through shared storage.
    auto holder = std::make_shared<Scheduler::TimerId>(0);
    *holder = scheduler_.after(delayMs_, [this, holder, fn = std::move(fn)] {
        std::erase(pending_, *holder);
        fn();
    });
    pending_.push_back(*holder);
}

void BotSeat::readyWanted(int seat)
{
    later([this, seat] {
        if (game_.participant(seat) == this)
            game_.ready(seat);
    });
}

void BotSeat::yourTurn(int seat)
{
    const int number = game_.handNumber();
    later([this, seat, number] {
        // The table may have moved on meanwhile: another hand, another
        // player in this seat.
        const Hand* hand = game_.hand();
        if (game_.participant(seat) != this || !hand || game_.handNumber() != number || hand->toMove() != seat)
            return;
        game_.move(seat, ChooseBotMove(*hand, seat));
    });
}

} // namespace tablegame
