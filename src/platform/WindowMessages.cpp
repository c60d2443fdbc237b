#include "WindowMessages.h"

#include "Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace platform {

namespace {

// Local sockets connect at once or not at all; this only bounds a stuck peer.
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 1000;

void putLe32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t getLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
           | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ensureFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    return QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool writeRecord(QLocalSocket& s, const WindowRecord& r)
{
    const auto bytes = r.encode();
    if (s.write(reinterpret_cast<const char*>(bytes.data()), WindowRecord::kSize)
        != WindowRecord::kSize)
        return false;
    while (s.bytesToWrite() > 0) {
        if (!s.waitForBytesWritten(kWriteMs))
            return false;
    }
    return true;
}

bool connectTo(QLocalSocket& s, const WindowHandle& w)
{
    if (!w)
        return false;
    s.connectToServer(w.path());
    return s.waitForConnected(kConnectMs);
}

// Connects to the window and hands it one record.
bool sendRecord(QLocalSocket& s, const WindowHandle& w, const WindowRecord& r)
{
    return connectTo(s, w) && writeRecord(s, r);
}

} // namespace

// ---- WindowRecord ---------------------------------------------------------

std::array<uint8_t, WindowRecord::kSize> WindowRecord::encode() const
{
    std::array<uint8_t, kSize> b{};
    putLe32(&b[0], kMagic);
    putLe32(&b[4], kVersion);
    putLe32(&b[8], kind);
    putLe32(&b[12], message);
    putLe32(&b[16], wParam);
    putLe32(&b[20], lParam);
    return b;
}

std::optional<WindowRecord> WindowRecord::decode(const uint8_t* bytes, int size)
{
    if (!bytes || size < kSize)
        return std::nullopt;
    if (getLe32(bytes) != kMagic || getLe32(bytes + 4) != kVersion)
        return std::nullopt;
    WindowRecord r;
    r.kind = getLe32(bytes + 8);
    if (r.kind != Post && r.kind != Show && r.kind != Done)
        return std::nullopt;
    r.message = getLe32(bytes + 12);
    r.wParam = getLe32(bytes + 16);
    r.lParam = getLe32(bytes + 20);
    return r;
}

// ---- WindowMessages -------------------------------------------------------

WindowMessages::WindowMessages(Clock& clock)
    : clock_(clock),
      folder_(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
              + QStringLiteral("/tcwm")),
      context_(std::make_unique<QObject>())
{
}

WindowMessages::~WindowMessages()
{
    // Releases still queued would never run: give them back now.
    for (int i = 0; i < pendingReleases_; ++i)
        clock_.release();
}

QString WindowMessages::serverPath(const QString& caption) const
{
    QByteArray key = QByteArray::number(static_cast<qulonglong>(::getuid()));
    key += '\n';
    key += caption.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return folder_ + QStringLiteral("/w") + QString::fromLatin1(hash.left(32));
}

WindowHandle WindowMessages::FindWindow(const QString& caption) const
{
    if (caption.isEmpty())
        return {};
    WindowHandle h(serverPath(caption));
    QLocalSocket probe;
    if (!connectTo(probe, h))
        return {};
    probe.abort();
    return h;
}

bool WindowMessages::PostMessage(const WindowHandle& window, uint32_t msg, uint32_t wParam,
                                 uint32_t lParam)
{
    QLocalSocket s;
    const bool ok = sendRecord(s, window, WindowRecord{WindowRecord::Post, msg, wParam, lParam});
    s.disconnectFromServer();
    return ok;
}

bool WindowMessages::ShowWindow(const WindowHandle& window, ShowCommand cmd)
{
    QLocalSocket s;
    if (!sendRecord(s, window, WindowRecord{WindowRecord::Show, cmd, 0, 0}))
        return false;

    // Wait for the answer. The peer may be this very program, so events
    // run, but our own timers and socket events are held and posted
    // messages to our windows wait, as while a window handles a sent message.
    clock_.hold();
    ++sending_;
    bool done = false;
    QEventLoop loop;
    auto check = [&] {
        while (s.bytesAvailable() >= WindowRecord::kSize) {
            const QByteArray b = s.read(WindowRecord::kSize);
            auto got = WindowRecord::decode(reinterpret_cast<const uint8_t*>(b.constData()),
                                            static_cast<int>(b.size()));
            if (got && got->kind == WindowRecord::Done) {
                done = true;
                break;
            }
        }
        if (done || s.state() != QLocalSocket::ConnectedState)
            loop.quit();
    };
    QObject::connect(&s, &QLocalSocket::readyRead, &loop, check);
    QObject::connect(&s, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(showTimeoutMs_);
    check();
    if (!done && s.state() == QLocalSocket::ConnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    s.abort();
    --sending_;

    // The held timers and posts come back through the event loop, not from
    // inside this call.
    ++pendingReleases_;
    QTimer::singleShot(0, context_.get(), [this] {
        --pendingReleases_;
        clock_.release();
        if (sending_ == 0) {
            auto posts = std::move(heldPosts_);
            heldPosts_.clear();
            for (auto& fn : posts)
                fn();
        }
    });
    return done;
}

// ---- MessageWindow --------------------------------------------------------

MessageWindow::MessageWindow(WindowMessages& hub, const QString& caption)
    : hub_(hub), caption_(caption)
{
    listen();
}

MessageWindow::~MessageWindow()
{
    *alive_ = false;
    stop();
}

void MessageWindow::stop()
{
    if (!server_)
        return;
    server_->close();
    for (QLocalSocket* s : server_->findChildren<QLocalSocket*>())
        s->disconnect();
    // We may be inside one of its connections' signals.
    QLocalServer* srv = server_.release();
    srv->disconnect();
    use_.destroy(srv);
}

void MessageWindow::setCaption(const QString& caption)
{
    if (caption == caption_ && server_)
        return;
    caption_ = caption;
    listen();
}

bool MessageWindow::isListening() const
{
    return server_ && server_->isListening();
}

void MessageWindow::listen()
{
    stop();
    if (caption_.isEmpty() || !ensureFolder(hub_.folder_))
        return;
    const QString path = hub_.serverPath(caption_);
    {
        // A live window with this caption keeps it.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectMs)) {
            probe.abort();
            return;
        }
    }
    QLocalServer::removeServer(path);   // left behind by a program that died
    auto srv = std::make_unique<QLocalServer>();
    srv->setSocketOptions(QLocalServer::UserAccessOption);
    if (!srv->listen(path))
        return;
    QObject::connect(srv.get(), &QLocalServer::newConnection, srv.get(), [this] { onConnection(); });
    server_ = std::move(srv);
}

void MessageWindow::onConnection()
{
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* s = server_->nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, s, [this, s] { onReadable(s); });
        const InUse use = use_;
        QObject::connect(s, &QLocalSocket::disconnected, s, [s, use] { use.dispose(s); });
        std::weak_ptr<bool> alive = alive_;
        onReadable(s);
        if (alive.expired())
            return;
        // A peer that only looked for us may be gone before we accepted it,
        // and then no `disconnected` comes.
        if (s->state() == QLocalSocket::UnconnectedState)
            use_.dispose(s);
    }
}

void MessageWindow::onReadable(QLocalSocket* s)
{
    // Read every whole record first, then hand them out from one queue: a
    // handler may run a wait that pumps events, in which this socket can read
    // again or be deleted, so nothing below holds on to `s` itself.
    while (s->bytesAvailable() >= WindowRecord::kSize) {
        const QByteArray b = s->read(WindowRecord::kSize);
        auto r = WindowRecord::decode(reinterpret_cast<const uint8_t*>(b.constData()),
                                      static_cast<int>(b.size()));
        if (!r || r->kind == WindowRecord::Done) {
            // Not one of ours: drop the connection rather than guess.
            s->disconnect();
            s->abort();
            use_.dispose(s);
            break;
        }
        inbox_.push_back({*r, QPointer<QLocalSocket>(s)});
    }
    if (draining_)
        return;   // the outer call hands these out, in order
    std::weak_ptr<bool> alive = alive_;
    draining_ = true;
    while (!inbox_.empty()) {
        Incoming in = inbox_.front();
        inbox_.pop_front();
        if (in.record.kind == WindowRecord::Post) {
            if (hub_.sending()) {
                hub_.heldPosts_.push_back([this, alive, rec = in.record] {
                    if (!alive.expired())
                        deliverPost(rec);
                });
            } else {
                deliverPost(in.record);
                if (alive.expired())
                    return;
            }
            continue;
        }
        // Show: carry it out, then answer so the sender can go on.
        const uint32_t cmd = in.record.message;
        if ((cmd == SW_RESTORE || cmd == SW_MINIMIZE) && OnShow) {
            auto h = OnShow;
            {
                InUse::Scope scope(use_);
                RunEvent(gate_, "MessageWindow.OnShow", [&] { h(static_cast<ShowCommand>(cmd)); });
            }
            if (alive.expired())
                return;
        }
        if (in.from && in.from->state() == QLocalSocket::ConnectedState) {
            WindowRecord done;
            done.kind = WindowRecord::Done;
            done.message = cmd;
            const auto bytes = done.encode();
            in.from->write(reinterpret_cast<const char*>(bytes.data()), WindowRecord::kSize);
            in.from->flush();
        }
    }
    draining_ = false;
}

void MessageWindow::deliverPost(const WindowRecord& r)
{
    if (!OnMessage)
        return;
    std::weak_ptr<bool> alive = alive_;
    auto h = OnMessage;
    InUse::Scope scope(use_);
    RunEvent(gate_, "MessageWindow.OnMessage", [&] { h(r.message, r.wParam, r.lParam); });
}

} // namespace platform
