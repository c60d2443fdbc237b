// A person's whole hand against bots, with no link: every frame the client
// would get waits in order, with the person's session bytes.
#include "HandRecording.h"

#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SettlementFrame.h"

#include <gtest/gtest.h>

using namespace tableserver;

// Records must all come before the single deal, and reports only after it. The settlement falls
// through to the default case and is checked after the loop, as the last frame.
TEST(HandRecording, RecordsThenDealThenReportsThenTheSettlement)
{
    // Both table sizes run through the same checks, so the expected number of records follows the
    // seat count: three, then two.
    for (int seats : {3, 2}) {
        const std::vector<protocol::Frame> frames = RecordHand(seats, 4, {5, 6});
        ASSERT_FALSE(frames.empty()) << seats;
        int records = 0, deals = 0, reports = 0;
        size_t dealAt = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const protocol::Frame& f = frames[i];
            EXPECT_EQ(f.session(0), 5);
            EXPECT_EQ(f.session(1), 6);
            switch (f.command()) {
            case protocol::CmdPlayerInfo:
                ++records;
                EXPECT_EQ(deals, 0);
                // An undecodable record ends the whole test, while the EXPECT checks let the loop
                // go on to the later frames.
                ASSERT_TRUE(protocol::DecodePlayerRecord(f)) << i;
                break;
            case protocol::CmdDeal:
                ++deals;
                dealAt = i;
                EXPECT_TRUE(protocol::DecodeDeal(f));
                break;
            case protocol::CmdPlayReport:
                ++reports;
                EXPECT_EQ(deals, 1);
                EXPECT_TRUE(protocol::DecodePlayReport(f)) << i;
                break;
            default: break;
            }
        }
        EXPECT_EQ(records, seats);
        EXPECT_EQ(deals, 1);
        // The index starts at 0, so this fails both when the deal is the first frame and when no
        // deal came.
        EXPECT_GT(dealAt, 0u);
        EXPECT_GE(reports, 6);
        EXPECT_EQ(frames.back().command(), protocol::CmdSettlement);
        EXPECT_TRUE(protocol::DecodeSettlement(frames.back()));
    }
}
