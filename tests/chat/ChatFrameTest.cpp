// The chat frame as bytes: packing, the notice, classification, decoding.
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace protocol;

namespace {

// Builds chat frames, compares their bytes at fixed offsets and decodes them again. Text is turned
// into GBK, packed from offset 16 and read back as GBK bytes, with a limit of 100 characters when
// packing and offset 215 as the last place where decoding may start a character. Many offsets are
// written as plain numbers beside the named constants, so a shifted layout fails here even if
// encoder and decoder still agree. The last test drives random frames through decode and encode to
// show that the result settles after one round.
std::string gbk(const QString& s)
{
    const QByteArray b = platform::ToGbk(s);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Copies offsets from `from` up to but not including `to`. Nothing is checked, so both must lie
// within the frame.
std::vector<uint8_t> bytes(const Frame& f, int from, int to)
{
    return std::vector<uint8_t>(f.bytes.begin() + from, f.bytes.begin() + to);
}

// Writes the bytes raw, without PackChatText, so a test can place broken GBK pairs and embedded
// zeros. No terminator is added; the text ends at the zeros that MakeFrame leaves behind it.
Frame withText(const std::vector<uint8_t>& text, uint8_t seat = 2)
{
    Frame f = MakeFrame(CmdChat, seat);
    for (size_t i = 0; i < text.size(); ++i)
        f[ChatTextAt + static_cast<int>(i)] = text[i];
    return f;
}

} // namespace

TEST(ChatFrame, PublicLinePacksNicknameMarkAndTextAndClearsTheRest)
{
    Frame f = EncodeChat({2});
    f.bytes.fill(0x55);   // whatever the buffer held: the branch clears after the text
    // The fill has overwritten the command byte as well, so it is put back before packing.
    f[FrameCommandAt] = CmdChat;
    PackChatText(f, gbk(QStringLiteral("甲说道： ab")), true);
    // Four double-byte characters, a blank and two letters make 11 bytes, offsets 16 to 26; from
    // 27 to the end of the frame all must be zero.
    EXPECT_EQ(bytes(f, 16, 27),
              (std::vector<uint8_t>{0xbc, 0xd7, 0xcb, 0xb5, 0xb5, 0xc0, 0xa3, 0xba, 0x20, 0x61, 0x62}));
    for (int i = 27; i < FrameSize; ++i)
        ASSERT_EQ(f[i], 0) << "offset " << i;
}

TEST(ChatFrame, PackingCountsCharactersNotBytes)
{
    // The limit counts characters, so the end depends on their width: "a中" ends at 16 + 1 + 2 =
    // 19, a hundred single bytes at 116 and a hundred pairs at 216.
    struct Case {
        QString text;
        int end;   // one past the last text byte
    } cases[] = {
        {QStringLiteral("a中"), 19},
        {QString(101, QLatin1Char('x')), 116},           // cut to 100 characters
        {QString(100, QChar(0x4E2D)), 216},              // 100 double-byte characters end at 215
        {QString(120, QChar(0x4E2D)), 216},
        {QStringLiteral("a") + QString(120, QChar(0x4E2D)), 215},   // 1 + 99 double-byte
    };
    for (const Case& c : cases) {
        Frame f = EncodeChat({2});
        PackChatText(f, gbk(c.text), true);
        // The pair of checks fixes the length from both sides: the last text byte is set and the
        // one after it is zero.
        ASSERT_NE(f[c.end - 1], 0) << c.text.left(3).toStdString();
        EXPECT_EQ(f[c.end], 0) << c.text.left(3).toStdString();
    }
    Frame f = EncodeChat({2});
    PackChatText(f, gbk(QStringLiteral("a中")), true);
    // The lead byte goes first: 中 is 0xD6 0xD0.
    EXPECT_EQ(bytes(f, 16, 19), (std::vector<uint8_t>{0x61, 0xD6, 0xD0}));
}

// The notice keeps data inside the text area and again at 236 to 239. Packing an empty text with
// clearing on would wipe both, so the last argument has to be false for such frames.
TEST(ChatFrame, PackingWithoutClearingKeepsTheBuiltFrame)
{
    Frame notice = EncodeVoiceCodeNotice({2, 10});
    Frame f = notice;
    PackChatText(f, std::string(), false);
    EXPECT_EQ(f, notice);
}

TEST(ChatFrame, NoticeBytes)
{
    const Frame f = EncodeVoiceCodeNotice({4, 10});
    EXPECT_EQ(f[FrameCommandAt], 19);
    EXPECT_EQ(f[FrameSeatAt], 4);
    EXPECT_EQ(f[16], 2);
    // The code 10 as a big-endian 32-bit number, which starts at the odd offset 17.
    EXPECT_EQ(bytes(f, 17, 21), (std::vector<uint8_t>{0, 0, 0, 0x0A}));
    EXPECT_EQ(bytes(f, 236, 240), (std::vector<uint8_t>{0, 0, 9, 1}));
    // Everything outside the offsets checked above must be zero; 3 and 6 are the places of the
    // command and the seat.
    for (int i = 0; i < FrameSize; ++i) {
        if (i != 3 && i != 6 && (i < 16 || i > 20) && (i < 236 || i > 239)) {
            ASSERT_EQ(f[i], 0) << "offset " << i;
        }
    }
}

// Offset 9 carries the phrase list, 11 the target and 15 the phrase number, so number and target
// are not stored in the order in which they are passed.
TEST(ChatFrame, QuickPhraseHeader)
{
    const Frame f = EncodeChat({2, 2, 3, 4});
    EXPECT_EQ(f[9], 2);
    EXPECT_EQ(f[11], 4);
    EXPECT_EQ(f[13], 97);
    EXPECT_EQ(f[15], 3);
    EXPECT_EQ(EncodeChat({2, 1, 1, 0})[13], 0);
}

// Several frames fit more than one kind, which fixes the order of the tests: first the marker,
// then sender 0, then the phrase list, and free text for what remains. The sender is the low half
// of the seat byte, so 0x12 gives 2 and 0x10 gives 0.
TEST(ChatFrame, ClassificationInOrder)
{
    struct Case {
        const char* what;
        Frame f;
        ChatKind kind;
        uint8_t sender;
    };
    Frame markerOverPhrase = withText({0x61, 0x62}, 0x12);
    markerOverPhrase[ChatPhraseListAt] = 1;
    markerOverPhrase.setBe32(VoiceCodeMarkerAt, VoiceCodeMarker);
    Frame system = withText({0x61}, 0x10);
    // A valid phrase list on purpose: sender 0 must still win over it.
    system[ChatPhraseListAt] = 1;
    Frame phrase = withText({0x61}, 0x12);
    phrase[ChatPhraseListAt] = 2;
    Frame other = withText({0x61}, 0x12);
    // Only lists 1 and 2 are used for phrases here; 3 has to fall through to free text.
    other[ChatPhraseListAt] = 3;
    const Case cases[] = {
        {"marker wins over a phrase list", markerOverPhrase, ChatKind::VoiceNotice, 2},
        {"seat nibble 0", system, ChatKind::SystemText, 0},
        {"list 2", phrase, ChatKind::QuickPhrase, 2},
        {"list 3 is free text", other, ChatKind::FreeText, 2},
    };
    for (const Case& c : cases) {
        const auto m = DecodeChatMessage(c.f);
        ASSERT_TRUE(m) << c.what;
        EXPECT_EQ(m->Kind, c.kind) << c.what;
        EXPECT_EQ(m->Seat, c.sender) << c.what;
    }
    // A frame with another command gives no message at all.
    EXPECT_FALSE(DecodeChatMessage(MakeFrame(CmdPlayerInfo, 2)));
}

TEST(ChatFrame, DecodingStopsAtZeroAndNeverLeavesTheTextField)
{
    // A lead byte always takes the next byte with it, and a pair that is no character becomes a
    // single '?'. The literal "\xD6\xD0" "a" is split because the hex escape would otherwise
    // swallow the a as another digit.
    struct Case {
        const char* what;
        std::vector<uint8_t> text;
        std::string expect;
    } cases[] = {
        {"stops at the first 0", {0x61, 0x00, 0x62}, "a"},
        {"a pair", {0xD6, 0xD0, 0x61}, "\xD6\xD0" "a"},
        {"lead then 0: one pair, no character, and the text goes on", {0x61, 0xD6, 0x00, 0x62}, "a?b"},
        {"lead then an invalid trail", {0xD6, 0x20, 0x62}, "?b"},
        {"0x80 joins the next byte", {0x80, 0x41, 0x62}, "?b"},
        {"0xFF joins the next byte", {0xFF, 0xA1, 0x62}, "?b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeChatText(withText(c.text)), c.expect) << c.what;

    // 200 bytes of text: decoding ends at 215 whatever follows.
    Frame full = MakeFrame(CmdChat, 2);
    // Even offsets get 0xD6 and odd ones 0xD0, since 0xD6 + 1 * (0xD0 - 0xD6) is 0xD0. That makes
    // 100 whole pairs from 16 to 215, followed by letters that must not be read.
    for (int i = 16; i < FrameSize; ++i)
        full[i] = i < 216 ? 0xD6 + (i % 2) * (0xD0 - 0xD6) : 0x61;
    EXPECT_EQ(DecodeChatText(full).size(), 200u);

    // A lead byte at 215 reads its trail at 216 and nothing after it.
    Frame edge = MakeFrame(CmdChat, 2);
    for (int i = 16; i < 215; ++i)
        edge[i] = 0x61;
    edge[215] = 0xD6;
    edge[216] = 0xD0;
    edge[217] = 0x62;
    const std::string s = DecodeChatText(edge);
    // 199 letters and one pair straddling the end make 201, the longest text decoding can return;
    // the random test below uses the same bound.
    EXPECT_EQ(s.size(), 201u);
    EXPECT_EQ(s.substr(199), "\xD6\xD0");
}

// Codes are padded to four digits and end at 999. Code 0 stands for the default and gives the same
// text as 10.
TEST(ChatFrame, VoiceCodes)
{
    struct Case {
        uint32_t code;
        const char* expect;   // nullptr: ignored
    } cases[] = {{0, "0010"}, {7, "0007"}, {10, "0010"}, {42, "0042"}, {999, "0999"}, {1000, nullptr},
                 {0xFFFFFFFFu, nullptr}};
    for (const Case& c : cases) {
        const auto v = VoiceCodeFromDialect(c.code);
        if (c.expect)
            EXPECT_EQ(v.value_or("none"), c.expect) << c.code;
        else
            EXPECT_FALSE(v) << c.code;
    }
    // The message keeps the number itself, 42, and not the padded text.
    const auto m = DecodeChatMessage(EncodeVoiceCodeNotice({2, 42}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->DialectCode, 42u);
}

TEST(ChatFrame, EveryDecodedFrameEncodesBackToItself)
{
    // Seeded random frames, biased toward GBK lead bytes, zeros and the
    // notice marker, through decode, encode and decode again.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Takes the top eight bits, because the low bits of such a generator repeat after short
        // periods.
        return state >> 24;
    };
    for (int round = 0; round < 4000; ++round) {
        Frame f = MakeFrame(CmdChat, static_cast<uint8_t>(next()));
        // Starts behind the command and seat bytes, so that each frame is still recognised as
        // chat.
        for (int i = 7; i < FrameSize; ++i) {
            const uint32_t r = next();
            // Of 256 values, 40 give a zero and 100 a byte from 0x81 to 0xFE: r = 130 gives 0x81 +
            // 4 = 0x85. The rest draw a fresh random byte.
            f[i] = r < 40 ? 0 : r < 140 ? static_cast<uint8_t>(0x81 + r % 0x7E) : static_cast<uint8_t>(next());
        }
        if (round % 5 == 0)
            f.setBe32(VoiceCodeMarkerAt, VoiceCodeMarker);
        // With so many zeros most texts would end after a few bytes. Every third round replaces
        // the zeros at the start of the text, so round 399 has none from 16 to 214 and long texts
        // get tested too.
        if (round % 3 == 0)
            for (int i = 16; i < 216 && i < 16 + round % 200; ++i)
                f[i] = f[i] == 0 ? 'z' : f[i];
        const auto first = DecodeChatMessage(f);
        ASSERT_TRUE(first);
        ASSERT_LE(first->Text.size(), 201u);
        // The result is not compared with f, which may differ: a broken pair, for one, comes back
        // as '?'. From the first encoding on, message and frame must stay the same.
        const Frame out = EncodeChatMessage(*first);
        const auto again = DecodeChatMessage(out);
        ASSERT_TRUE(again);
        ASSERT_EQ(*again, *first) << "round " << round;
        ASSERT_EQ(EncodeChatMessage(*again), out) << "round " << round;
    }
}
