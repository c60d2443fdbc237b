#pragma once
// What the shell asks of the subsystems above it (game flow, table, chat,
// sound). The shell sits below them, so it names these points and the
// client (src/app) answers each by calling the subsystems' own operations,
// in the order each point lists.

#include "protocol/Frame.h"

#include <cstdint>

namespace shell {

class ShellPeers {
public:
    virtual ~ShellPeers() = default;

    // ---- the link ----
    // A received frame, once its session bytes are stored.
    virtual void DispatchServerCommand(const protocol::Frame& frame) = 0;
    virtual bool gameInProgress() const = 0;
    // The own seat bit as the player records gave it (0 before the first).
    virtual uint8_t ownSeatBit() const = 0;
    // The dialect code the login frame carries.
    virtual uint32_t dialectCode() = 0;
    // Fills a chat frame's text as it is queued; false drops the frame.
    virtual bool packChatFrame(protocol::Frame& frame, int16_t dialectChanged) = 0;

    // ---- start-up, at the points of its order ----
    virtual void startupStateCleared() = 0;   // the boss key, flags, switches and chat line
    virtual void startupSound() = 0;          // sound paths, device, music
    virtual void startupPictures() = 0;       // counters, picture tables, seat panels
    virtual void startupDesign() = 0;         // the table picture placed, fonts, location
    virtual void startupCaptionsFromHall() = 0;
    virtual void startupCardArea() = 0;       // the second layout pass, no seat yet

    // ---- resets ----
    // The session ends: before the link closes (no move may be made any more).
    virtual void sessionEnding() = 0;
    // After the link has closed: the session's records go.
    virtual void sessionCleared() = 0;
    // Back to the hall: the players and the table as before a first hand.
    virtual void playersAndTableReset() = 0;
    // The hall asked for a new connection.
    virtual void connectingAgain() = 0;
    // The player chose to leave after the hand (the departure dialog's Cancel).
    virtual void leaveAfterGame() = 0;

    // ---- the table window ----
    virtual void tableMinimized() = 0;
    virtual void tableRestored() = 0;
    // The chrome's minimise button minimised the table: the chat log, the
    // quick phrases and the settings go too.
    virtual void chromeMinimised() = 0;
    // The drag strip starts moving the window: the chat log and the quick
    // phrases, placed by the table, go.
    virtual void dragStarting() = 0;
    virtual void tableClosing() = 0;
};

} // namespace shell
