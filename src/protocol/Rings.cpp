/*
 * Moves bytes through a circular buffer, taking them out as whole frames, with a held-back list
 * queued behind it. Reading whole frames keeps ReadPos on a frame boundary, which the
 * partial-frame cut relies on.
 */
#include "protocol/Rings.h"

#include <algorithm>

namespace protocol {

bool FrameRing::pushByte(uint8_t b)
{
    buf_[WritePos] = b;
    WritePos = (WritePos + 1) % RingSize;
    return WritePos != ReadPos;
}

Frame FrameRing::takeFrame()
{
    Frame f;
    for (int i = 0; i < FrameSize; ++i) {
        f.bytes[static_cast<size_t>(i)] = buf_[ReadPos];
        ReadPos = (ReadPos + 1) % RingSize;
    }
    return f;
}

bool FrameRing::queueFrame(const Frame& f)
{
    if (framesWaiting() >= MaxWaitingFrames)
        return false;
    for (uint8_t b : f.bytes) {
        buf_[WritePos] = b;
        WritePos = (WritePos + 1) % RingSize;
    }
    return true;
}

bool FrameRing::takeInHeldBack()
{
    // Never more than room(), so pushByte can't overflow and its result needs no check.
    const size_t n = std::min<size_t>(room(), heldBack());
    for (size_t i = 0; i < n; ++i)
        pushByte(held_[heldFrom_ + i]);
    heldFrom_ += n;
    if (heldFrom_ == held_.size()) {
        held_.clear();
        heldFrom_ = 0;
    }
    return n > 0;
}

void FrameRing::dropPartialFrame()
{
    // Ring and list count as one stream, cut from its end: 600 bytes in all lose 56 and keep two
    // frames.
    size_t cut = (waiting() + heldBack()) % FrameSize;
    const size_t fromHeld = std::min(cut, heldBack());
    held_.resize(held_.size() - fromHeld);
    cut -= fromHeld;
    WritePos = (WritePos + RingSize - static_cast<uint32_t>(cut)) % RingSize;
}

} // namespace protocol
