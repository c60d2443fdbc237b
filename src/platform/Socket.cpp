#include "Socket.h"

#include "Clock.h"

#include <QTcpSocket>
#include <QTimer>

#include <poll.h>

namespace platform {

namespace {

// A socket that is closing gives up after this long even if the peer never
// takes the last bytes.
constexpr int kLingerMs = 5000;

// What the socket reads ahead of its reader. The game takes a frame a tick;
// a peer that sends far more than that waits in the kernel, where TCP's own
// flow control holds it back, not in this process's memory.
constexpr qint64 kReadAheadBytes = Socket::ReadAheadLimit;

} // namespace

Socket::Socket(Clock& clock) : clock_(clock)
{
    connectLimit_.TimerEvent = [this] { connectTimedOut(); };
}

void Socket::connectTimedOut()
{
    connectLimit_.setEnabled(false);
    if (state_ != StateConnecting || !sock_)
        return;
    // Given up as the system would after its own time-out.
    QTcpSocket* s = sock_;
    sock_ = nullptr;
    s->disconnect();
    s->abort();
    use_.dispose(s);
    state_ = StateError;
    queue({Ev::Error, ErrTimedOut, QStringLiteral("Connection timed out")});
}

Socket::~Socket()
{
    *alive_ = false;
    if (sock_) {
        sock_->disconnect();
        sock_->abort();
        // A handler may destroy us from inside one of the socket's signals.
        use_.destroy(sock_);
        sock_ = nullptr;
    }
    // graveyard_ deletes the sockets that were still closing, but not one
    // whose signal is still on the stack: that one goes when it returns.
    if (use_.busy())
        for (QObject* s : graveyard_.children()) {
            s->setParent(nullptr);
            use_.dispose(s);
        }
}

void Socket::Connect(const QString& host, int port)
{
    RemoteHost = host;
    RemotePort = port;
    Connect();
}

void Socket::Connect()
{
    if (sock_)
        Close();
    pending_.clear();
    if (RemotePort <= 0 || RemotePort > 65535) {
        state_ = StateError;
        queue({Ev::Error, ErrOther, QStringLiteral("Invalid port")});
        return;
    }
    sock_ = new QTcpSocket();
    sock_->setReadBufferSize(kReadAheadBytes);
    attach();
    state_ = StateConnecting;
    if (connectLimitMs_ > 0) {
        connectLimit_.setInterval(connectLimitMs_);
        connectLimit_.setEnabled(true);
    }
    sock_->connectToHost(RemoteHost, static_cast<quint16>(RemotePort));
}

void Socket::attach()
{
    // Every handler runs under the socket's own signal, and may run a box
    // or a wait in which the link is closed or this object destroyed: the
    // QTcpSocket stays until that signal has returned.
    QTcpSocket* s = sock_;
    const InUse use = use_;
    QObject::connect(s, &QTcpSocket::connected, s, [this, use] {
        InUse::Scope scope(use);
        connectLimit_.setEnabled(false);
        state_ = StateConnected;
        queue(Pending{Ev::Connected, 0, {}});
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, use] {
        InUse::Scope scope(use);
        queue(Pending{Ev::Data, 0, {}});
    });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, use](QAbstractSocket::SocketError e) {
        InUse::Scope scope(use);
        onError(static_cast<int>(e));
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this, use] {
        InUse::Scope scope(use);
        // Only the peer gets here: Close() detaches before it disconnects.
        if (state_ == StateConnected || state_ == StateConnecting) {
            state_ = StateClosing;
            queue(Pending{Ev::Closed, 0, {}});
        }
    });
}

void Socket::onError(int qtError)
{
    connectLimit_.setEnabled(false);
    const auto e = static_cast<QAbstractSocket::SocketError>(qtError);
    if (e == QAbstractSocket::RemoteHostClosedError) {
        // An orderly close by the peer; `disconnected` reports it.
        if (state_ == StateConnected) {
            state_ = StateClosing;
            queue(Pending{Ev::Closed, 0, {}});
        }
        return;
    }
    int number = ErrOther;
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError: number = ErrConnectionRefused; break;
    case QAbstractSocket::HostNotFoundError: number = ErrHostNotFound; break;
    case QAbstractSocket::SocketTimeoutError: number = ErrTimedOut; break;
    case QAbstractSocket::NetworkError: number = ErrConnectionReset; break;
    default: break;
    }
    if (state_ == StateError || state_ == StateClosed)
        return;
    state_ = StateError;
    queue({Ev::Error, number, sock_ ? sock_->errorString() : QString()});
}

void Socket::retire()
{
    QTcpSocket* s = sock_;
    sock_ = nullptr;
    s->disconnect();
    s->setParent(&graveyard_);
    // Close() may run inside one of this socket's own signals, even from a
    // box or wait nested in one.
    if (s->state() == QAbstractSocket::UnconnectedState) {
        use_.dispose(s);
        return;
    }
    s->flush();
    const InUse use = use_;
    QObject::connect(s, &QTcpSocket::disconnected, s, [s, use] { use.dispose(s); });
    QTimer::singleShot(kLingerMs, s, [s, use] {
        s->abort();
        use.dispose(s);
    });
    s->disconnectFromHost();
}

void Socket::Close()
{
    connectLimit_.setEnabled(false);
    pending_.clear();
    state_ = StateClosed;
    if (sock_)
        retire();
}

bool Socket::ioInFlight() const
{
    if (!sock_)
        return false;
    const auto st = sock_->state();
    return st == QAbstractSocket::HostLookupState || st == QAbstractSocket::ConnectingState
           || sock_->bytesToWrite() > 0;
}

bool Socket::SendData(std::span<const uint8_t> bytes)
{
    if (state_ != StateConnected || !sock_)
        return false;
    if (bytes.empty())
        return true;
    const qint64 n = sock_->write(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qint64>(bytes.size()));
    sock_->flush();
    return n == static_cast<qint64>(bytes.size());
}

bool Socket::SendData(const QByteArray& bytes)
{
    return SendData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                             static_cast<size_t>(bytes.size())));
}

QByteArray Socket::GetData()
{
    if (!sock_)
        return QByteArray();
    QByteArray b = sock_->readAll();
    taken_ += b.size();
    return b;
}

QByteArray Socket::GetData(int64_t maxBytes)
{
    if (!sock_ || maxBytes <= 0)
        return QByteArray();
    QByteArray b = sock_->read(maxBytes);
    taken_ += b.size();
    return b;
}

int64_t Socket::BytesReceived() const
{
    return sock_ ? sock_->bytesAvailable() : 0;
}

void Socket::TakeInArrived()
{
    if (!sock_ || state_ != StateConnected || sock_->bytesAvailable() >= ReadAheadLimit)
        return;
    // Only when the system has something: a wait that finds nothing ends
    // in a time-out error, which Qt reports as the socket's own.
    pollfd p{static_cast<int>(sock_->socketDescriptor()), POLLIN, 0};
    if (p.fd < 0 || ::poll(&p, 1, 0) <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
        return;
    sock_->waitForReadyRead(0);
}

void Socket::queue(Pending p)
{
    pending_.push_back(std::move(p));
    drain();
}

void Socket::drain()
{
    if (delivering_)
        return;   // the running handler's caller picks the rest up
    if (clock_.held()) {
        if (!waitingRelease_) {
            waitingRelease_ = true;
            std::weak_ptr<bool> alive = alive_;
            clock_.whenReleased([this, alive] {
                if (alive.expired())
                    return;
                waitingRelease_ = false;
                drain();
            });
        }
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    delivering_ = true;
    while (!pending_.empty() && !clock_.held()) {
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        switch (p.ev) {
        case Ev::Connected:
            if (Connected) {
                auto h = Connected;
                RunEvent(gate_, "Socket.Connected", h);
            }
            break;
        case Ev::Data: {
            // Arrivals that a handler already took need no second event.
            const int64_t n = BytesReceived();
            const QTcpSocket* from = sock_;
            if (n > 0 && DataArrival) {
                taken_ = 0;
                auto h = DataArrival;
                RunEvent(gate_, "Socket.DataArrival", [&] { h(static_cast<long>(n)); });
                if (alive.expired())
                    return;
                // Qt does not signal bytes that came in during a wait inside
                // the handler; they get an event of their own.
                if (sock_ && sock_ == from && BytesReceived() > n - taken_)
                    pending_.push_back(Pending{Ev::Data, 0, {}});
            }
            break;
        }
        case Ev::Closed:
            if (CloseEvent) {
                auto h = CloseEvent;
                RunEvent(gate_, "Socket.Close", h);
            }
            break;
        case Ev::Error:
            if (Error) {
                auto h = Error;
                RunEvent(gate_, "Socket.Error", [&] { h(p.number, p.text); });
            }
            break;
        }
        if (alive.expired())
            return;
    }
    delivering_ = false;
    if (!pending_.empty())
        drain();   // a message box opened in a handler: wait for its release
}

} // namespace platform
