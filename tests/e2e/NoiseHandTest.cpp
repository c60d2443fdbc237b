// A whole three-seat hand with random bytes wherever the client reads
// nothing: the moves, the sheet, the boards, the records and the hand
// records file come out exactly as from the same hand without them.
#include "OneHand.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Outcome {
    QStringList game, moves, shown;
    int dropped = -1;
};

Outcome PlayWith(const QStringList& extra)
{
    OneHand h;
    Outcome o;
    if (!h.seat(extra) || !h.play()) {
        ADD_FAILURE() << "no hand with " << extra.join(' ').toStdString();
        return o;
    }
    o.game = h.gameLines();
    o.moves = h.movesSent();
    o.shown = h.shown();
    o.dropped = h.rig.fl().droppedFrames;
    return o;
}

} // namespace

TEST(NoiseHand, RandomUnreadBytesChangeNothingTheClientDoes)
{
    // The wealth value and the settlement's claims put more of the frames
    // to use: the wealth lines, the tax, pigeon and cap lines, the levels.
    // At two seats the settlement's second block, 145 and a third row are
    // not read either.
    const QStringList extras{"--wealth", "4", "--settle", "tax=5", "--settle", "pigeon=2", "--settle", "cap=1",
                             "--settle", "level=3"};
    for (const QStringList& table : {QStringList{}, QStringList{"--seats", "2"}}) {
        SCOPED_TRACE(table.join(' ').toStdString());
        const Outcome clean = PlayWith(extras + table);
        const Outcome noisy = PlayWith(extras + table + QStringList{"--noise"});
        ASSERT_FALSE(clean.game.isEmpty());
        EXPECT_TRUE(clean.game.last().startsWith("game settle 1 "));
        EXPECT_GE(clean.moves.size(), 1);   // the client moved (by its automatic moves)
        EXPECT_EQ(clean.dropped, 0);
        EXPECT_EQ(noisy.dropped, 0);
        EXPECT_EQ(noisy.game, clean.game);
        EXPECT_EQ(noisy.moves, clean.moves);
        EXPECT_EQ(noisy.shown, clean.shown);
    }
}
