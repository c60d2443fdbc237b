#pragma once
// Which of Qt's platforms a program draws on, chosen before its application
// exists. The table is a pixel design that places, minimises and restores
// its own window and the hall's: X serves that, a Wayland shell does not (it
// has no minimised state and places windows itself). So wherever an X display
// exists (an X session, or Xwayland beside a Wayland desktop) both programs
// draw on it, unless the player named a platform himself in QT_QPA_PLATFORM.
// Where there is none they end with one line that says what is missing,
// rather than with Qt's abort.

#include "platform/desktop/Environment.h"

#include <string>

struct xcb_connection_t;

namespace platform {

// The platform Qt is to use for these variables: the player's QT_QPA_PLATFORM
// where he set one, else "xcb" where DISPLAY names an X display, else "".
std::string QtPlatformFor(const std::string& qpaPlatform, const std::string& display);

// Why a program cannot draw with these variables, in one line; empty when it
// can as far as can be known before Qt starts (an X display is tried).
std::string WhatIsMissing(const std::string& qpaPlatform, const std::string& display,
                          const std::string& waylandDisplay);

// Whether the X window manager on this connection minimises windows (lists
// _NET_WM_STATE_HIDDEN among what it supports). Some do not (weston's for its
// Xwayland, or no window manager at all): a minimise asked of them is ignored
// and soon reported back as a normal state.
bool XWindowManagerMinimises(xcb_connection_t* connection);

class QtPlatformForQt {
public:
    // Chooses and sets QT_QPA_PLATFORM. Should Qt still fail to start a
    // platform the player named, the program ends with `program: ...` and
    // failedStatus instead of an abort, until restoreEnvironment().
    QtPlatformForQt(const char* program, int failedStatus);
    ~QtPlatformForQt();
    QtPlatformForQt(const QtPlatformForQt&) = delete;
    QtPlatformForQt& operator=(const QtPlatformForQt&) = delete;

    // Empty when the program can start; else what is missing, one line.
    const std::string& missing() const { return missing_; }
    // Once the application exists: the desktop's own variables back, Qt's
    // messages as before.
    void restoreEnvironment();

private:
    std::string missing_;
    EnvironmentChanges changes_;
    bool guarding_ = false;
};

} // namespace platform
