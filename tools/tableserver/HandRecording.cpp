/*
 * Plays one complete hand on a manually advanced clock and returns the frames one client would
 * have received. The person is a RemotePlayer with no link, so its waiting queue serves as the
 * recording.
 */
#include "HandRecording.h"

#include "Config.h"
#include "RemotePlayer.h"
#include "game/Bot.h"

#include <memory>

namespace tableserver {

std::vector<protocol::Frame> RecordHand(int seats, std::uint64_t seed, std::array<uint8_t, 2> session)
{
    tablegame::ManualScheduler clock;
    tablegame::GameOptions options;
    options.seats = seats;
    options.seed = seed;
    options.botDelayMs = 0;
    tablegame::Game game(options, clock);
    const Config config;
    tablegame::PlayerProfile who;
    who.account = "user01";
    who.nickname = "user01";
    // Never bound to a link: every frame waits in the player.
    auto person = std::make_unique<RemotePlayer>(game, config, RemotePlayer::Role::Player, who.account, session);
    // The game takes over the person in sit, so only this plain pointer is left to read the queue,
    // valid while the game keeps the person.
    const RemotePlayer* frames = person.get();
    const int seat = game.sit(who, std::move(person));
    if (seat < 0)
        return {};
    clock.runDue();
    game.ready(seat);
    // A pass either makes the person's move or advances the clock by one; the limit of 1000 ends a
    // hand that never settles.
    for (int i = 0; i < 1000; ++i) {
        clock.runDue();
        if (game.handNumber() > 0 && !game.hand())
            break;   // settled
        if (game.hand() && game.hand()->toMove() == seat)
            game.move(seat, tablegame::ChooseBotMove(*game.hand(), seat));
        else
            clock.advance(1);
    }
    if (game.handNumber() == 0 || game.hand())
        return {};
    // Up to the settlement: the bots' readies for the next hand follow it.
    std::vector<protocol::Frame> out;
    for (const wire::Frame& f : frames->waiting()) {
        out.emplace_back();
        out.back().bytes = f.bytes;
    }
    while (!out.empty() && out.back().command() != protocol::CmdSettlement)
        out.pop_back();
    return out;
}

} // namespace tableserver
