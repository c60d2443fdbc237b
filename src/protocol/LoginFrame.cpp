/*
 * Builds the login frame and later changes single fields in it. BuildLoginPacket checks both texts
 * before it writes a byte; WriteDialectCode and MakeReconnect overwrite only their own bytes of
 * the frame they are given, so a reconnect still carries the account id and the verification
 * string.
 */
#include "protocol/LoginFrame.h"

#include "protocol/FrameFields.h"

namespace protocol {

std::optional<Frame> BuildLoginPacket(const std::string& accountId, const std::string& loginKey,
                                      std::string* error)
{
    // Sets the reason only if the caller asked for one; on success `error` keeps its old content.
    auto refuse = [error](const char* why) -> std::optional<Frame> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!IsSingleByteText(accountId))
        return refuse("account id holds a double-byte character");
    if (accountId.size() > static_cast<size_t>(AccountIdRoom))
        return refuse("account id longer than 16 bytes");
    if (!IsSingleByteText(loginKey))
        return refuse("verification string holds a double-byte character");
    // A string of exactly 228 bytes is accepted and ends at byte 259, with no 0 between it and the
    // session bytes at 260.
    if (loginKey.size() > static_cast<size_t>(LoginKeyRoom))
        return refuse("verification string longer than 228 bytes");

    Frame f;
    f[2] = 0;
    f[FrameCommandAt] = CmdLogin;
    for (size_t i = 0; i < accountId.size(); ++i)
        f[AccountIdAt + static_cast<int>(i)] = static_cast<uint8_t>(accountId[i]);
    for (size_t i = 0; i < loginKey.size(); ++i)
        f[LoginKeyAt + static_cast<int>(i)] = static_cast<uint8_t>(loginKey[i]);
    return f;
}

void WriteDialectCode(Frame& packet, uint32_t code)
{
    packet.setBe32(LoginDialectCodeAt, code);
}

void MakeReconnect(Frame& packet, uint8_t session0, uint8_t session1)
{
    packet[FrameCommandAt] = CmdReconnect;
    packet[FrameSessionAt] = session0;
    packet[FrameSessionAt + 1] = session1;
}

} // namespace protocol
