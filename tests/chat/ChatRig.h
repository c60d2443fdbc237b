/*
 * Runs a chat::Chat with real widgets while the test plays the rest of the program. links()
 * supplies callbacks that read the rig's public members when called, so a test can change seats,
 * scale or login after construction. Outgoing frames pass through the chat branch into sendRing,
 * where sent() collects them; incoming() builds frames for the other direction. Voices and loaded
 * hands are only recorded, so tests can compare them.
 */
#pragma once
// A chat subsystem on real widgets: a table window with the chat line, the
// ticker and the chat-log button, three seats, a send ring behind the
// chat branch, a temporary program folder and the virtual clock.

#include "TestSupport.h"
#include "chat/Chat.h"
#include "chat/ChatLog.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/System.h"
#include "platform/TextBox.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"
#include "protocol/Rings.h"
#include "protocol/TimedSlots.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace chattest {

inline QStringList rowsOf(platform::ListBox& l)
{
    QStringList out;
    for (int i = 0; i < l.ListCount(); ++i)
        out << l.List(i);
    return out;
}

// The own seat has bit 2, the left 4 and the right 1.
inline int RelativeSeatOf(uint8_t bit, uint8_t ownBit, int playerCount)
{
    // Turns a seat bit into its position by halving: 1 gives 0, 2 gives 1 and 4 gives 2.
    auto index = [](int v) {
        int n = 0;
        while (v > 1) {
            v /= 2;
            ++n;
        }
        return n;
    };
    // Adding playerCount keeps the sum from going negative. With three players and own bit 2, bit
    // 4 gives (2 + 3 - 1) % 3 = 1 and bit 1 gives (0 + 3 - 1) % 3 = 2. playerCount must not be
    // zero.
    return (index(bit) + playerCount - index(ownBit)) % playerCount;
}

// Member order matters. chat comes last and so is destroyed first, while the clock, ring and
// widgets it points to still exist, and each parent widget is declared before its children. The
// callbacks capture this, so a rig must stay where it was built.
struct ChatRig {
    platform::TestClock clock;
    platform::System system;
    QTemporaryDir folder;
    protocol::TimedSlots ticks;
    protocol::FrameRing sendRing;
    shell::Ticker ticker;
    // -1 means that a change is waiting to go out; sendCommand puts it back to 0.
    int16_t dialectChanged = 0;

    platform::Form table;
    platform::PictureBox pic1{table};
    platform::TextBox chatBox{pic1};
    platform::Image chatButton{pic1};

    chat::TableGeometry geometry;
    std::array<chat::SeatView, 3> seats;
    int playerCount = 3;
    bool loggedIn = true;
    bool spectator = false;
    int16_t voiceOn = -1, effectsOn = -1;
    std::vector<std::pair<QString, int>> voices;
    std::vector<int> loadedHands;
    // Called after the hand number has been recorded. Left empty, loading a hand only adds to
    // loadedHands.
    std::function<void(int)> onLoadRound;   // the hand-records reader, when a test has one

    std::unique_ptr<chat::Chat> chat;

    ChatRig()
    {
        geometry = {0, 0, 15600, 11940, 120, 300, 15360, 11520, 1.0f, 1.0f, 0};
        table.setScaleMode(platform::Scale::Twip);
        pic1.setScaleMode(platform::Scale::Pixel);
        // With these bits RelativeSeatOf gives 0, 1 and 2 in turn, so an index into seats is also
        // the seat relative to the own one.
        seats[0].SeatBit = 2;
        seats[1].SeatBit = 4;
        seats[2].SeatBit = 1;
        seats[0].Nickname = QStringLiteral("甲");
        seats[1].Nickname = QStringLiteral("乙");
        seats[2].Nickname = QStringLiteral("丙");
        for (auto& s : seats) {
            s.VoiceCode = QStringLiteral("0010");
            s.VoiceSet = QStringLiteral("1");
        }
        // Built at the end, when the seats and scale modes that the links lead to are already set.
        chat = std::make_unique<chat::Chat>(links());
    }

    chat::ChatLinks links()
    {
        chat::ChatLinks l;
        l.clock = &clock;
        l.system = &system;
        l.programFolder = folder.path();
        l.timedSlots = &ticks;
        l.table = [this] { return geometry; };
        // The shell's SendCommand: the chat branch, then the ring.
        l.sendCommand = [this](protocol::Frame& f) {
            // PackChatFrame may refuse a frame. It is then not queued, and dialectChanged keeps
            // its value, so a waiting change is not lost.
            if (f.command() == protocol::CmdChat && !chat->PackChatFrame(f, dialectChanged))
                return;
            // Reached by any frame that goes out, not by chat frames alone.
            if (dialectChanged == -1)
                dialectChanged = 0;
            sendRing.queueFrame(f);
        };
        // at() throws for an index outside 0 to 2, so a wrong seat number fails the test instead
        // of reading stray memory.
        l.seat = [this](int i) { return seats.at(static_cast<size_t>(i)); };
        l.relativeSeat = [this](uint8_t bit) { return RelativeSeatOf(bit, seats[0].SeatBit, playerCount); };
        l.setVoiceCode = [this](int i, const QString& code) { seats.at(static_cast<size_t>(i)).VoiceCode = code; };
        l.loggedIn = [this] { return loggedIn; };
        l.spectator = [this] { return spectator; };
        l.playerCount = [this] { return playerCount; };
        l.voiceOn = [this] { return voiceOn; };
        l.effectsOn = [this] { return effectsOn; };
        l.effectsDir = [this] { return folder.path() + "\\..\\common\\pk\\"; };
        l.commonSoundDir = [this] { return folder.path() + "\\common\\"; };
        l.playVoice = [this](const QString& path, int channel) { voices.emplace_back(path, channel); };
        l.chatBox = &chatBox;
        l.ticker = &ticker;
        l.chatButton = [this] { return &chatButton; };
        l.toolbarGifId = [](int entry) { return 150 + entry; };
        l.loadRoundRecord = [this](int n) {
            loadedHands.push_back(n);
            if (onLoadRound)
                onLoadRound(n);
        };
        return l;
    }

    // Writes a file into the program folder: GBK, CRLF lines.
    void writeFile(const QString& name, const QStringList& lines)
    {
        // The last line gets a line end too; an empty list writes a single CRLF.
        testsupport::WriteFile(folder.path() + "/" + name, platform::ToGbk(lines.join("\r\n") + "\r\n"));
    }

    // Frames the chat line queued, oldest first.
    std::vector<protocol::Frame> sent()
    {
        std::vector<protocol::Frame> out;
        // Taking the frames empties the ring, so a second call returns just what was queued in
        // between.
        while (sendRing.hasFrame())
            out.push_back(sendRing.takeFrame());
        return out;
    }

    // Types text into the chat line and presses Enter.
    void enter(const QString& text)
    {
        chatBox.setText(text);
        int key = 13;
        chat->Chat_KeyPress(key);
    }

    QStringList logRows() { return rowsOf(chat->talk().Text1); }

    static QString textOf(const protocol::Frame& f)
    {
        const std::string gbk = protocol::DecodeChatText(f);
        return platform::FromGbk(gbk.data(), gbk.size());
    }

    // A chat frame as the server relays it.
    static protocol::Frame incoming(uint8_t seatByte, const QString& text, uint8_t list = 0, uint8_t number = 0,
                                    uint8_t target = 0)
    {
        // The header is written first and the text after it with clearing on, which zeroes what
        // lies behind the text. The low half of seatByte is the sender, and text beyond 100
        // characters is cut.
        protocol::Frame f = protocol::EncodeChat({seatByte, list, number, target});
        const QByteArray gbk = platform::ToGbk(text);
        // The view points into gbk, so the array has to be a named variable that outlives the
        // call.
        protocol::PackChatText(f, std::string_view(gbk.constData(), static_cast<size_t>(gbk.size())), true);
        return f;
    }
};

} // namespace chattest
