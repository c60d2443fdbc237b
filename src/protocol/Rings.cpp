#include "protocol/Rings.h"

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

} // namespace protocol
