// A seeded run of well-formed frames in any order: whatever the server
// sends, the flow never fails and never indexes outside its tables.
#include "FlowRig.h"

#include "flow/Flow.h"

#include <gtest/gtest.h>

#include <random>

using namespace testsupport;

// Feeds the client 120 random but well-formed frames per seed, with up to two seconds of countdown
// after each, and requires that it keeps running with valid card counts. Frames come in no
// sensible order: a settlement may precede a deal, and a play may name cards the seat does not
// hold. The generator's seed decides the whole run, so a new or removed draw changes all later
// steps. The failure message gives seed and step.
TEST(MixedFrames, NoOrderOfWellFormedFramesEndsTheClient)
{
    // Seed 3 plays with two seats and seed 1 with three, because the seat count follows from seed
    // % 3.
    for (uint32_t seed : {1u, 3u}) {
        FlowRig f;
        ASSERT_TRUE(f.connect());
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        const uint8_t bits[] = {1, 2, 4};
        const bool two = seed % 3 == 0;
        // A seat bit other than the own 1: always 2 at two seats, 2 or 4 at three.
        auto other = [&] { return bits[1 + pick(two ? 1 : 2)]; };
        auto cards = [&](int n, int firstId) {
            std::vector<int32_t> v;
            for (int i = 0; i < n; ++i)
                v.push_back(Card(3 + pick(13), 1 << pick(4), firstId + i));
            return v;
        };
        for (int step = 0; step < 120 && !f.rig.client->ended(); ++step) {
            protocol::Frame fr;
            switch (pick(8)) {
            case 0:
                // The own record comes up on steps divisible by 3. The others use accounts p1 to
                // p3, the same names the leave frames use, so departures can hit seated players.
                fr = step % 3 == 0 ? Record(1, 1, "user01", two, rng() % 100000)
                                   : Record(1, other(), "p" + std::to_string(1 + pick(3)), two, rng() % 100000);
                break;
            case 1: {
                protocol::Deal d;
                for (int i = 0; i < 16; ++i)
                    d.Cards[static_cast<size_t>(i)] = Card(3 + pick(13), 1 << pick(4), i);
                d.BonusTask = static_cast<uint8_t>(1 + pick(5));
                fr = protocol::EncodeDeal(d);
                break;
            }
            case 2:
            case 3: {
                const uint8_t seat = pick(3) == 0 ? 1 : other();
                // A quarter of the reports has no cards, the rest one to six.
                const int n = pick(4) == 0 ? 0 : 1 + pick(6);
                // The next seat is 8 in a quarter of the reports, a bit that belongs to no seat
                // here. The type is drawn without regard to the cards.
                fr = Report(seat, pick(4) == 0 ? 8 : bits[pick(two ? 2 : 3)], pick(2) == 0,
                            static_cast<uint8_t>(1 + pick(12)), cards(n, 40));
                break;
            }
            case 4: {
                protocol::Settlement s;
                s.RevealSeatA = other();
                s.RevealA = cards(pick(5), 60);
                // Amounts take any 32-bit value, so the sums in the settlement meet very large
                // numbers.
                s.Rows = {{1, pick(2) == 0, pick(2) == 0, pick(2) == 0, rng(), rng(), static_cast<uint8_t>(pick(45))},
                          {2, false, false, pick(2) == 0, rng(), rng(), 0}};
                if (!two) {
                    // The second revealed seat is the one of 2 and 4 that the first did not take.
                    s.RevealSeatB = s.RevealSeatA == 2 ? 4 : 2;
                    s.RevealB = cards(pick(5), 80);
                    s.Rows.push_back({4, false, false, false, rng(), rng(), 3});
                }
                s.PigeonTaskMult = static_cast<uint8_t>(pick(3));
                fr = protocol::EncodeSettlement(s);
                break;
            }
            // Draws p0 too, a name no record in this loop uses, so a ready frame for an unknown
            // player is covered.
            case 5: fr = protocol::EncodePlayerReady({pick(2) == 0, "p" + std::to_string(pick(4))}); break;
            case 6: fr = protocol::EncodeSeatWealthUpdate({static_cast<int32_t>(rng() % 1000)}); break;
            default: fr = protocol::EncodePlayerLeft({"p" + std::to_string(1 + pick(3))}); break;
            }
            f.dispatch(fr);
            f.seconds(pick(3));
            // Checked after the countdown steps as well, since a failure may come from a timer and
            // not from the frame.
            ASSERT_FALSE(f.rig.client->ended()) << "seed " << seed << " step " << step << ": " << f.rig.client->endReason();
            for (const auto& seat : f.fl().Seats)
                ASSERT_TRUE(seat.CardCount >= 0 && seat.CardCount <= 20) << "seed " << seed << " step " << step;
        }
    }
}
