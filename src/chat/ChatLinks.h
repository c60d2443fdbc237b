#pragma once
// What chat needs of the rest of the client, handed in by whoever builds it:
// the clock, the table window's geometry, the seats, the send ring, the
// sound and the table's own controls. Chat owns none of these.

#include "protocol/Frame.h"
#include "protocol/TimedSlots.h"
#include "shell/Ticker.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class Clock;
class Image;
class System;
class TextBox;
} // namespace platform

namespace chat {

// The table window and the table picture inside it, in twips, with the
// display scale and the window state (0 normal, 1 minimised, 2 maximised).
struct TableGeometry {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double PicLeft = 0, PicTop = 0, PicWidth = 0, PicHeight = 0;
    float ScaleX = 1.0f, ScaleY = 1.0f;
    int WindowState = 0;
};

// A seat as chat reads it, by relative seat.
struct SeatView {
    uint8_t SeatBit = 0;
    QString Nickname;   // empty while nobody sits there
    int16_t Sex = 0;
    QString Location;
    double PlayerScore = 0, Credit = 0;
    int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    QString VoiceCode;  // four digits, "0010" the default dialect
    QString VoiceSet;   // "1" to "3"
};

struct ChatLinks {
    platform::Clock* clock = nullptr;
    platform::System* system = nullptr;   // the version that decides translucency
    QString programFolder;                // where chat.ini lies

    // The tick's timed slots; slot 3 blinks the chat-log button.
    protocol::TimedSlots* timedSlots = nullptr;

    std::function<TableGeometry()> table;

    // Queues a frame in the send ring (the shell's SendCommand, which runs
    // the chat branch, PackChatFrame, for command 19).
    std::function<void(protocol::Frame&)> sendCommand;

    std::function<SeatView(int seat)> seat;
    // RelativeSeat of a seat bit: 0 own, 1 left, 2 right.
    std::function<int(uint8_t seatBit)> relativeSeat;
    // The one write chat makes to a player record: a voice-code notice.
    std::function<void(int seat, const QString& voiceCode)> setVoiceCode;
    std::function<bool()> loggedIn;
    std::function<bool()> spectator;
    // When the player made the input being handled, in clock time: input
    // held back during the table's restore is handled later than it came.
    std::function<int64_t()> inputMadeAt;
    std::function<int()> playerCount;

    // Sound: the switches as the sound subsystem keeps them (-1 on), the
    // two folders ("\" paths ending with "\"), and a voice on a channel.
    std::function<int16_t()> voiceOn;
    std::function<int16_t()> effectsOn;
    std::function<QString()> effectsDir;
    std::function<QString()> commonSoundDir;
    std::function<void(const QString& path, int channel)> playVoice;

    // The system-message ticker's two lines (the shell owns their text).
    shell::Ticker* ticker = nullptr;

    // The table's controls: the chat line, the chat-log button and the
    // picture id of a toolbar picture entry. The button is looked up when
    // used: the table's layout makes it after chat is built.
    platform::TextBox* chatBox = nullptr;
    // The Alt and C flags of the table's key handler; the log's list keeps
    // the same two. Empty: chat keeps its own.
    std::array<int16_t, 2>* chatKeyState = nullptr;
    std::function<platform::Image*()> chatButton;
    std::function<int(int entry)> toolbarGifId;

    // Fills the score board's lists with hand n of the hand records file.
    std::function<void(int hand)> loadRoundRecord;
};

} // namespace chat
