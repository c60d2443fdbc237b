#pragma once
// Command 19 in both directions: chat lines, quick phrases, private lines,
// system texts from the server and the voice-code notice. Text travels as
// GBK bytes; this codec neither knows nor needs any other encoding.

#include "protocol/Frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

constexpr int ChatPhraseListAt = 9;
constexpr int ChatTargetAt = 11;
constexpr int ChatListMarkAt = 13;
constexpr int ChatPhraseNumberAt = 15;
constexpr int ChatTextAt = 16;
constexpr int ChatTextEnd = 216;   // one past the last byte the text may fill
constexpr int ChatTextMaxChars = 100;

constexpr int VoiceNoticeTagAt = 16;
constexpr int VoiceDialectCodeAt = 17;
constexpr int VoiceCodeMarkerAt = 236;
constexpr uint32_t VoiceCodeMarker = 2305;   // big-endian 00 00 09 01
constexpr uint8_t VoiceNoticeTag = 2;
constexpr uint8_t ChatListMark2 = 97;        // carried by phrases of list 2

// What a client puts into the fields of a chat frame it sends; the text is
// packed later, when the frame is queued.
struct ChatLine {
    uint8_t Seat = 0;           // the own seat bit
    uint8_t PhraseList = 0;     // 1 or 2 for a quick phrase, 0 for free text
    uint8_t PhraseNumber = 0;   // 1-based row of the phrase in its list
    uint8_t Target = 0;         // seat bit of a private line's target, 0 public

    bool operator==(const ChatLine&) const = default;
};

// A fresh zero-filled chat frame with the header's fields (and the list-2
// mark for a phrase of list 2).
Frame EncodeChat(const ChatLine& c);

// Writes gbk from offset 16: at most 100 characters (a byte 0x81..0xFE and
// the byte after it are one character, any other byte is one), never past
// offset 215; a lead byte whose trail does not fit is left out. With
// clearTail every byte after the text through the frame's end becomes 0;
// without it the frame beyond the text stays as it was.
void PackChatText(Frame& f, std::string_view gbk, bool clearTail);

struct VoiceCodeNotice {
    uint8_t Seat = 0;
    uint32_t DialectCode = 10;

    bool operator==(const VoiceCodeNotice&) const = default;
};

// The notice as the dialect chooser sends it: tag 2 at 16, the code
// big-endian at 17..20, the marker at 236..239, everything else 0.
Frame EncodeVoiceCodeNotice(const VoiceCodeNotice& n);

enum class ChatKind { VoiceNotice, SystemText, QuickPhrase, FreeText };

struct ChatMessage {
    ChatKind Kind = ChatKind::FreeText;
    uint8_t Seat = 0;           // low four bits of offset 6; 0 for a system text
    uint8_t PhraseList = 0;
    uint8_t Target = 0;         // the whole byte: a private line's target bit
    uint8_t PhraseNumber = 0;
    std::string Text;           // GBK; empty for a notice
    uint32_t DialectCode = 0;   // a notice's code

    bool IsPrivate() const { return Target != 0; }
    bool operator==(const ChatMessage&) const = default;
};

// Classifies a received frame (the marker first, then a system text by the
// seat's low nibble, then the phrase list) and decodes what that kind reads:
// a notice its code, a system text its text, a line also the list and the
// target, a phrase its number. Nothing when the frame is not command 19.
std::optional<ChatMessage> DecodeChatMessage(const Frame& f);

// A chat frame as the server relays or writes it: the fields as they stand,
// a notice's tag, code and marker, or the text from offset 16 as the
// decoder reads it back (a pair that starts at 215 takes 216 as its trail;
// whatever does not fit is left out).
Frame EncodeChatMessage(const ChatMessage& m);

// The text from offset 16, up to the first 0 byte, reading nothing past
// offset 216. A byte of 0x80 or more takes the next byte as its trail, a 0
// included; a pair that is no GBK character comes out as '?'.
std::string DecodeChatText(const Frame& f);

// The four-digit voice code a notice's dialect code stands for ("0010" for 0
// and 10), or nothing for 1000 and above: such a notice is ignored.
std::optional<std::string> VoiceCodeFromDialect(uint32_t code);

} // namespace protocol
