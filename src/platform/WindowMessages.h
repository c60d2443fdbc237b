#pragma once
// Window messages between top-level windows of different programs (the table
// and the hall), found by caption.
//
// A window that a peer must find registers a MessageWindow: a local socket
// server whose name is a hash of the user id and the caption, in a folder
// only this user can enter. FindWindow tries to connect to that name;
// PostMessage and ShowWindow each send one fixed 24-byte record over a short
// connection. The format is in docs/window-messages.md.

#include "platform/EventGuard.h"
#include "platform/InUse.h"

#include <QLocalSocket>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QObject;

namespace platform {

class Clock;

// Show commands that travel as records of kind Show.
enum ShowCommand : uint32_t {
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

// One record on the wire: six 32-bit little-endian words.
struct WindowRecord {
    enum Kind : uint32_t { Post = 1, Show = 2, Done = 3 };
    static constexpr uint32_t kMagic = 0x4D574354;   // "TCWM" in byte order
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSize = 24;

    uint32_t kind = Post;
    uint32_t message = 0;   // message number, or the show command
    uint32_t wParam = 0;
    uint32_t lParam = 0;

    std::array<uint8_t, kSize> encode() const;
    // Empty unless the bytes hold the magic, our version and a known kind.
    static std::optional<WindowRecord> decode(const uint8_t* bytes, int size);
};

// What FindWindow returns; empty when no window had the caption.
class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(QString path) : path_(std::move(path)) {}
    explicit operator bool() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    bool operator==(const WindowHandle&) const = default;

private:
    QString path_;
};

class MessageWindow;

// The sending side, one per program.
class WindowMessages {
public:
    explicit WindowMessages(Clock& clock);
    ~WindowMessages();
    WindowMessages(const WindowMessages&) = delete;
    WindowMessages& operator=(const WindowMessages&) = delete;

    // The top-level window with exactly this caption, or an empty handle.
    WindowHandle FindWindow(const QString& caption) const;

    // Queues msg for the window; returns at once. False when it is gone.
    bool PostMessage(const WindowHandle& window, uint32_t msg, uint32_t wParam = 0,
                     uint32_t lParam = 0);

    // Restores or minimises the window and returns once it has done so (or
    // after a few seconds without an answer). Meanwhile the clock is held, so
    // no timer or socket event of this program runs, and messages posted to
    // this program's own windows wait; shows sent to them are handled.
    bool ShowWindow(const WindowHandle& window, ShowCommand cmd);

    // Where the server for `caption` lives (for this user).
    QString serverPath(const QString& caption) const;

    // How long ShowWindow waits for the answer.
    void setShowTimeoutMs(int ms) { showTimeoutMs_ = ms; }

private:
    friend class MessageWindow;
    bool sending() const { return sending_ > 0; }

    Clock& clock_;
    QString folder_;   // this user's folder of window servers
    int sending_ = 0;
    int showTimeoutMs_ = 5000;
    int pendingReleases_ = 0;
    std::vector<std::function<void()>> heldPosts_;   // arrived during ShowWindow
    std::unique_ptr<QObject> context_;   // owns queued releases of the clock
};

// The receiving side: one per top-level window that peers must find.
class MessageWindow {
public:
    MessageWindow(WindowMessages& hub, const QString& caption);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // A new caption moves the window to the new name.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

    // False when another live window already has this caption or the
    // server could not be started.
    bool isListening() const;

    // A posted message, delivered through the event loop (RunEvent).
    std::function<void(uint32_t msg, uint32_t wParam, uint32_t lParam)> OnMessage;
    // A restore or minimise command; the window's owner carries it out.
    std::function<void(ShowCommand cmd)> OnShow;

private:
    void listen();
    void stop();
    void onConnection();
    void onReadable(QLocalSocket* s);
    void deliverPost(const WindowRecord& r);

    WindowMessages& hub_;
    QString caption_;
    std::unique_ptr<QLocalServer> server_;
    InUse use_;   // our own handlers on the stack
    struct Incoming {
        WindowRecord record;
        QPointer<QLocalSocket> from;   // answers go back here, if it still exists
    };
    std::deque<Incoming> inbox_;
    bool draining_ = false;
    EventGate gate_ = EventGate::current();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
