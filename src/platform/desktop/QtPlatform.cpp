/*
 * Settles which platform Qt starts on and turns a failed start into one line on stderr and a
 * chosen exit status. The constructor first checks that there is something to draw on; only then
 * does it set QT_QPA_PLATFORM, if that was empty, and install a message handler. Build the object
 * before the Qt application and call restoreEnvironment() once that exists: until then non-fatal
 * Qt messages are only queued. The queue and the handler's settings sit in one process-wide guard,
 * so only one such object can be in use at a time.
 */
#include "QtPlatform.h"

#include <QtGlobal>
#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool xDisplayAnswers(const std::string& display)
{
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns a connection object even when it fails, with the error inside, so the
    // object has to be asked, and a failed one is disconnected too to free it.
    const bool ok = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return ok;
}

// While Qt starts: its fatal message (a platform it could not start) ends
// the program with one line and a documented status. What Qt says before it
// (the plug-in it did not find) is held back until the start went well, so
// that the line stays the only one.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// Qt's message handler is a plain function that gets no pointer of ours, so what it needs is kept
// here.
struct StartGuard {
    std::string program, platform;
    int status = 1;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
} guard;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (guard.previous)
        guard.previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void guardedMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: Qt could not start its platform \"%s\" (QT_QPA_PLATFORM)\n",
                     guard.program.c_str(), guard.platform.c_str());
        // _Exit runs no exit handlers or destructors and need not flush streams, so the line is
        // flushed first.
        std::fflush(stderr);
        std::_Exit(guard.status);
    }
    // The context's strings are bare pointers that may not outlive the call, so they are copied; a
    // null one stays null and is handed on as null.
    guard.held.push_back({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                          context.line, text});
}

void passOnHeld()
{
    for (const HeldMessage& m : guard.held) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        passOn(m.type, context, m.text);
    }
    guard.held.clear();
}

} // namespace

bool XWindowManagerMinimises(xcb_connection_t* c)
{
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    auto atom = [c](const char* name) {
        return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    };
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two.
    const auto supportedCookie = atom("_NET_SUPPORTED");
    const auto hiddenCookie = atom("_NET_WM_STATE_HIDDEN");
    xcb_atom_t supported = XCB_ATOM_NONE, hidden = XCB_ATOM_NONE;
    if (auto* r = xcb_intern_atom_reply(c, supportedCookie, nullptr)) {
        supported = r->atom;
        std::free(r);
    }
    if (auto* r = xcb_intern_atom_reply(c, hiddenCookie, nullptr)) {
        hidden = r->atom;
        std::free(r);
    }
    if (supported == XCB_ATOM_NONE || hidden == XCB_ATOM_NONE)
        return false;
    // Up to 4096 atoms.
    bool listed = false;
    const auto cookie = xcb_get_property(c, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096);
    if (auto* r = xcb_get_property_reply(c, cookie, nullptr)) {
        if (r->type == XCB_ATOM_ATOM && r->format == 32) {
            // The length is in bytes and a format-32 item takes four: 12 bytes are 3 atoms.
            const int n = xcb_get_property_value_length(r) / 4;
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0; i < n && !listed; ++i)
                listed = atoms[i] == hidden;
        }
        std::free(r);
    }
    return listed;
}

std::string QtPlatformFor(const std::string& qpaPlatform, const std::string& display)
{
    if (!qpaPlatform.empty())
        return qpaPlatform;
    return display.empty() ? std::string() : std::string("xcb");
}

std::string WhatIsMissing(const std::string& qpaPlatform, const std::string& display,
                          const std::string& waylandDisplay)
{
    const std::string platform = QtPlatformFor(qpaPlatform, display);
    // "xcb;wayland" begins with xcb and so needs DISPLAY; "offscreen" passes with no display at
    // all.
    if (platform.empty() || (platform.rfind("xcb", 0) == 0 && display.empty())) {
        if (!waylandDisplay.empty())
            return "no X display: this Wayland desktop runs no Xwayland (DISPLAY is not set)";
        return "no display to draw on (DISPLAY is not set)";
    }
    if (platform.rfind("xcb", 0) == 0 && !xDisplayAnswers(display))
        return "the X display \"" + display + "\" does not answer";
    return std::string();
}

QtPlatformForQt::QtPlatformForQt(const char* program, int failedStatus)
{
    const std::string named = EnvValue("QT_QPA_PLATFORM");
    missing_ = WhatIsMissing(named, EnvValue("DISPLAY"), EnvValue("WAYLAND_DISPLAY"));
    if (!missing_.empty())
        return;
    if (named.empty())
        changes_.set("QT_QPA_PLATFORM", "xcb");
    guard.program = program;
    guard.platform = QtPlatformFor(named, EnvValue("DISPLAY"));
    guard.status = failedStatus;
    // The handler may be called as soon as it is installed, so the fields it reads are filled
    // first.
    guard.previous = qInstallMessageHandler(guardedMessage);
    guarding_ = true;
}

QtPlatformForQt::~QtPlatformForQt()
{
    restoreEnvironment();
}

void QtPlatformForQt::restoreEnvironment()
{
    // The old handler goes back before the held messages are passed on. The flag makes a second
    // call, such as the destructor's, skip this part.
    if (guarding_) {
        qInstallMessageHandler(guard.previous);
        guarding_ = false;
        passOnHeld();
    }
    changes_.restore();
}

} // namespace platform
