/*
 * Builds and reads chat frames, which carry a phrase, a text or a voice-code notice. For sending,
 * EncodeChat fills the fields and PackChatText adds the text to that frame afterwards.
 * DecodeChatMessage sorts a received frame into a kind, and EncodeChatMessage writes such a
 * message back without storing the kind, since a reader derives it again from the marker, the seat
 * and the phrase list.
 */
#include "protocol/ChatFrame.h"

#include "protocol/FrameFields.h"

namespace protocol {

namespace {

bool isLead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

} // namespace

Frame EncodeChat(const ChatLine& c)
{
    Frame f = MakeFrame(CmdChat, c.Seat);
    f[ChatPhraseListAt] = c.PhraseList;
    f[ChatTargetAt] = c.Target;
    f[ChatListMarkAt] = c.PhraseList == 2 ? ChatListMark2 : 0;
    f[ChatPhraseNumberAt] = c.PhraseNumber;
    return f;
}

void PackChatText(Frame& f, std::string_view gbk, bool clearTail)
{
    int at = ChatTextAt;
    int chars = 0;
    size_t i = 0;
    // A hundred two-byte characters fill 16..215 exactly, while a hundred ASCII ones end at 115.
    while (i < gbk.size() && chars < ChatTextMaxChars) {
        const uint8_t b = static_cast<uint8_t>(gbk[i]);
        const size_t n = (isLead(b) && i + 1 < gbk.size()) ? 2 : 1;
        if (n == 1 && isLead(b))
            break;   // a lead byte without its trail is no character
        if (at + static_cast<int>(n) > ChatTextEnd)
            break;
        for (size_t k = 0; k < n; ++k)
            f[at++] = static_cast<uint8_t>(gbk[i + k]);
        i += n;
        ++chars;
    }
    // No closing 0 is written without clearTail: AB packed over HELLO leaves ABLLO.
    if (clearTail)
        for (int k = at; k < FrameSize; ++k)
            f[k] = 0;
}

Frame EncodeVoiceCodeNotice(const VoiceCodeNotice& n)
{
    Frame f = MakeFrame(CmdChat, n.Seat);
    f[VoiceNoticeTagAt] = VoiceNoticeTag;
    f.setBe32(VoiceDialectCodeAt, n.DialectCode);
    f.setBe32(VoiceCodeMarkerAt, VoiceCodeMarker);
    return f;
}

std::string DecodeChatText(const Frame& f)
{
    // The trail of a lead byte at 215 is offset 216, the last one read.
    return MixedText(f, ChatTextAt, ChatTextEnd, true);
}

std::optional<ChatMessage> DecodeChatMessage(const Frame& f)
{
    if (f.command() != CmdChat)
        return std::nullopt;
    ChatMessage m;
    m.Seat = f.seat() & 0x0F;
    // Tested before the text is read, because a notice keeps its tag and code where the text would
    // start.
    if (f.be32(VoiceCodeMarkerAt) == VoiceCodeMarker) {
        m.Kind = ChatKind::VoiceNotice;
        m.DialectCode = f.be32(VoiceDialectCodeAt);
        return m;
    }
    m.Text = DecodeChatText(f);
    // The seat was masked above, so a seat byte of 0x10 also counts as a system text.
    if (m.Seat == 0) {
        m.Kind = ChatKind::SystemText;
        return m;
    }
    m.PhraseList = f[ChatPhraseListAt];
    m.Target = f[ChatTargetAt];
    if (m.PhraseList == 1 || m.PhraseList == 2) {
        m.Kind = ChatKind::QuickPhrase;
        m.PhraseNumber = f[ChatPhraseNumberAt];
    } else {
        m.Kind = ChatKind::FreeText;
    }
    return m;
}

Frame EncodeChatMessage(const ChatMessage& m)
{
    if (m.Kind == ChatKind::VoiceNotice) {
        Frame f = EncodeVoiceCodeNotice({m.Seat, m.DialectCode});
        // The list, target and number sit at 9, 11 and 15, clear of the notice's own bytes, so
        // they can be added after it.
        f[ChatPhraseListAt] = m.PhraseList;
        f[ChatTargetAt] = m.Target;
        f[ChatPhraseNumberAt] = m.PhraseNumber;
        return f;
    }
    Frame f = MakeFrame(CmdChat, m.Seat);
    f[ChatPhraseListAt] = m.PhraseList;
    f[ChatTargetAt] = m.Target;
    f[ChatPhraseNumberAt] = m.PhraseNumber;
    int at = ChatTextAt;
    size_t i = 0;
    while (i < m.Text.size() && at < ChatTextEnd) {
        const uint8_t b = static_cast<uint8_t>(m.Text[i]);
        if (b == 0)
            break;
        // Unlike in PackChatText, 0x80 and 0xFF also open a pair here, matching how DecodeChatText
        // reads.
        if (b < 0x80) {
            f[at++] = b;
            ++i;
            continue;
        }
        if (i + 1 >= m.Text.size() || m.Text[i + 1] == 0)
            break;   // a lead byte needs its trail
        f[at] = b;
        f[at + 1] = static_cast<uint8_t>(m.Text[i + 1]);
        at += 2;
        i += 2;
    }
    return f;
}

std::optional<std::string> VoiceCodeFromDialect(uint32_t code)
{
    if (code >= 1000)
        return std::nullopt;
    if (code == 0)
        code = 10;
    std::string digits = std::to_string(code);
    // The limit above leaves at most three digits, so the padding count cannot wrap: 7 gives 0007.
    return std::string(4 - digits.size(), '0') + digits;
}

} // namespace protocol
