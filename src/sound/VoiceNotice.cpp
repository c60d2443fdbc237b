/*
 * Builds the notice on a new chat frame by writing its tag, code and marker.
 */
#include "sound/VoiceNotice.h"

namespace sound {

protocol::Frame PackVoiceCodeNotice(uint8_t ownSeatBit, uint32_t dialectCode)
{
    protocol::Frame f = protocol::MakeFrame(protocol::CmdChat, ownSeatBit);
    f[16] = 2;
    f.setBe32(17, dialectCode);
    f.setBe32(236, VoiceCodeMarker);
    return f;
}

} // namespace sound
