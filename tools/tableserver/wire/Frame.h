#pragma once
// A frame as the server writes it: 272 bytes and, beside them, which bytes
// the client reads. Every writer marks what the client's handler of that
// command reads; the rest is free, and the noise option fills it.

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

namespace wire {

inline constexpr int FrameSize = 272;
inline constexpr int CommandAt = 3;
inline constexpr int SeatAt = 6;
inline constexpr int SubCodeAt = 15;
inline constexpr int SessionAt = 260;

// Server to client commands (and the keep-alive the server echoes).
enum Command : std::uint8_t {
    CmdDeal = 1,
    CmdPlayReport = 6,
    CmdSettlement = 9,
    CmdSeatState = 16,
    CmdLogin = 18,
    CmdChat = 19,
    CmdPlayerInfo = 20,
    CmdPlayerLeft = 21,
    CmdServerNotice = 22,
    CmdPlayerReady = 23,
    CmdKeepAlive = 24,
    CmdReconnectResult = 29,
};

class Frame {
public:
    // All zero, no byte marked: a raw frame marks what it sets itself.
    Frame() = default;
    // The command at 3 and the session bytes 260..261, which the client
    // stores from every frame but 29.
    explicit Frame(std::uint8_t command);

    std::array<std::uint8_t, FrameSize> bytes{};

    std::uint8_t operator[](int at) const { return bytes.at(static_cast<std::size_t>(at)); }
    std::uint8_t command() const { return bytes[CommandAt]; }
    bool isRead(int at) const { return read_.test(static_cast<std::size_t>(at)); }
    int readCount() const { return static_cast<int>(read_.count()); }

    // Fields the client reads.
    void u8(int at, std::uint8_t v);
    void le32(int at, std::uint32_t v);
    void be32(int at, std::uint32_t v);
    void le64(int at, std::uint64_t v);
    // Bytes written but not read (the noise may replace them).
    void unread(int at, std::uint8_t v) { bytes.at(static_cast<std::size_t>(at)) = v; }
    void put(int at, std::string_view raw);

    // Marks bytes the client reads whatever they hold.
    void reads(int at, int len = 1);
    // Marks a text field as the client walks it, from what the frame holds:
    // single-byte text up to its first 0 byte (read) or the field's end;
    // mixed text, where a byte of 0x80 or more takes the next one along
    // (`spill`: a lead byte in the field's last byte takes the byte after
    // the field; else it stands alone); double-byte text in pairs up to a
    // pair whose first byte is 0 (both its bytes counted as read).
    void readsSingleText(int at, int room);
    void readsMixedText(int at, int room, bool spill);
    void readsPairText(int at, int room);

    // The session bytes, read unless this is a reconnect answer.
    void stamp(std::uint8_t first, std::uint8_t second);

    // Every byte the client does not read gets a draw of `next`.
    template <class Draw>
    void fillUnread(Draw&& next)
    {
        for (int i = 0; i < FrameSize; ++i)
            if (!isRead(i))
                bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(next());
    }

private:
    std::bitset<FrameSize> read_;
};

// The noise: a small generator of our own so that a seed gives the same
// bytes everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed ^ 0x6E6F697365ull) {}
    std::uint8_t operator()();

private:
    std::uint64_t state_;
};

} // namespace wire
