#pragma once
// The two byte rings between the socket and the tick. 34816 = 128 frames,
// so a frame never straddles the end of a ring.

#include "protocol/Frame.h"

#include <cstdint>
#include <vector>

namespace protocol {

constexpr uint32_t RingSize = 34816;
constexpr int MaxWaitingFrames = 127;

class FrameRing {
public:
    FrameRing() : buf_(RingSize, 0) {}

    uint32_t ReadPos = 0;
    uint32_t WritePos = 0;

    // Bytes waiting: (write - read + size) mod size.
    uint32_t waiting() const { return (WritePos + RingSize - ReadPos) % RingSize; }
    bool hasFrame() const { return waiting() >= FrameSize; }
    // Bytes that still fit: one place stays free, or a full ring would look empty.
    uint32_t room() const { return RingSize - 1 - waiting(); }
    int framesWaiting() const { return static_cast<int>(waiting() / FrameSize); }

    // Receive side: one byte in. False when the write position has run onto
    // the read position (the ring overflowed; the byte is lost).
    bool pushByte(uint8_t b);

    // Cuts the frame at ReadPos and moves past it. Only when hasFrame().
    Frame takeFrame();

    // Send side: copies a whole frame in. Refused (false) while 127 frames
    // wait, since a 128th would bring the write position onto the read
    // position and the ring would look empty.
    bool queueFrame(const Frame& f);

    // Receive side: bytes a closed link left behind that did not fit; they
    // come after everything in the ring, and in as the ring makes room.
    void holdBack(const uint8_t* bytes, size_t n) { held_.insert(held_.end(), bytes, bytes + n); }
    size_t heldBack() const { return held_.size() - heldFrom_; }
    // Moves held-back bytes in as far as there is room; true when any came.
    bool takeInHeldBack();

    // Receive side, when a new connection starts: the bytes of a frame the
    // old one cut off go, the whole frames before them stay.
    void dropPartialFrame();

    void clear()
    {
        ReadPos = WritePos = 0;
        held_.clear();
        heldFrom_ = 0;
    }

private:
    std::vector<uint8_t> buf_;
    std::vector<uint8_t> held_;
    size_t heldFrom_ = 0;   // held_ bytes before it are in the ring already
};

} // namespace protocol
