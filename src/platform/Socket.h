#pragma once
// TCP client control in the style the shell expects: RemoteHost/RemotePort,
// Connect, Close, a numeric State, SendData/GetData and events.
//
// Events come from the Qt event loop. While the clock is held (a message box
// is open) they wait and are delivered, in order, once it is released. A
// handler is never re-entered for the same socket: what arrives meanwhile is
// delivered after it returns. Events run through RunEvent (EventGuard.h).
// While it connects or has bytes to send, the socket is real I/O in flight
// for the test clock's waits.

#include "platform/Clock.h"
#include "platform/InUse.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>

class QTcpSocket;

namespace platform {

class Socket {
public:
    // Values of State().
    enum : int {
        StateClosed = 0,
        StateConnecting = 6,
        StateConnected = 7,
        StateClosing = 8,   // the peer closed; Close() brings it to 0
        StateError = 9,
    };

    // Error numbers handed to the Error event.
    enum : int {
        ErrConnectionRefused = 10061,
        ErrTimedOut = 10060,
        ErrHostNotFound = 11001,
        ErrConnectionReset = 10054,
        ErrOther = 10050,
    };

    // Bytes read from the system ahead of GetData at most; the rest waits there.
    static constexpr int64_t ReadAheadLimit = 1 << 20;

    explicit Socket(Clock& clock);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    QString RemoteHost;
    int RemotePort = 0;

    // A connection not made within this many milliseconds of the socket's
    // clock is given up: State() becomes 9 and Error reports ErrTimedOut.
    // 0: no limit but the system's own.
    void setConnectTimeLimitMs(int ms) { connectLimitMs_ = ms; }
    int ConnectTimeLimitMs() const { return connectLimitMs_; }

    // Starts connecting to RemoteHost:RemotePort. An open connection is
    // closed first.
    void Connect();
    void Connect(const QString& host, int port);

    // Closes at once: State() is 0 on return. Bytes already handed to
    // SendData still leave in the background.
    void Close();

    int State() const { return state_; }

    // Queues bytes for sending; false (nothing sent) unless connected.
    bool SendData(std::span<const uint8_t> bytes);
    bool SendData(const QByteArray& bytes);

    // Returns and removes every received byte, or at most maxBytes of them.
    QByteArray GetData();
    QByteArray GetData(int64_t maxBytes);

    // Bytes received and not yet taken.
    int64_t BytesReceived() const;

    // Reads in now what the system already holds for the socket, with its
    // DataArrival (or Close) event, instead of when the event loop comes to
    // it: for a reader that must see what came while the process stood still.
    void TakeInArrived();

    std::function<void(long bytesTotal)> DataArrival;
    std::function<void()> CloseEvent;   // the peer closed the connection
    std::function<void()> Connected;
    std::function<void(int number, const QString& description)> Error;

private:
    enum class Ev { Connected, Data, Closed, Error };
    struct Pending {
        Ev ev;
        int number = 0;
        QString text;
    };

    void attach();
    void retire();
    void queue(Pending p);
    void drain();
    void onError(int qtError);
    bool ioInFlight() const;
    void connectTimedOut();

    Clock& clock_;
    int connectLimitMs_ = 0;
    Timer connectLimit_{clock_};
    QTcpSocket* sock_ = nullptr;      // owned through graveyard_ or deleted in Close
    InUse use_;                       // its signals' handlers on the stack
    QObject graveyard_;               // parent of sockets that are still closing
    int state_ = StateClosed;
    std::deque<Pending> pending_;
    bool delivering_ = false;
    bool waitingRelease_ = false;
    int64_t taken_ = 0;               // bytes taken during the running DataArrival
    EventGate gate_ = EventGate::current();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    RealIoWatch io_{[this] { return ioInFlight(); }};
};

} // namespace platform
