/*
 * Plays the hall that a table client expects to find: it registers a message window, launches the
 * client, posts numbered messages to the client's window and logs what comes back. start() has to
 * succeed before the event loop is run, since it claims the caption and hooks the callbacks ahead
 * of the launch. Messages to post come from the buttons, from stdin commands and from the queue in
 * the options, and all three end in post(). The queue waits on a timer until the client's window
 * can be found.
 */
#include "HallStandIn.h"

#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace hall {

namespace {

// The buttons and isHallMessage() both read this table, but the refusal text in post() spells the
// numbers out and has to be changed along with it.
constexpr uint32_t kHallMessages[] = {22, 771, 1024, 1125};

// The client needs a moment to put its window up after launch.
constexpr int kRetryMs = 100;
// One try per tick: 300 ticks of 100 ms give the client about 30 seconds before the queued posts
// are given up.
constexpr int kRetries = 300;

} // namespace

bool isHallMessage(uint32_t msg)
{
    for (uint32_t m : kHallMessages)
        if (m == msg)
            return true;
    return false;
}

QString defaultClientPath(const QString& hallFolder)
{
    // Installed: <prefix>/hall beside <prefix>/table. Built: build/tools/hall
    // and build/src/app.
    const QString installed = QDir::cleanPath(hallFolder + QStringLiteral("/../table/tableclient"));
    const QString built = QDir::cleanPath(hallFolder + QStringLiteral("/../../src/app/tableclient"));
    // With neither program present the installed path is returned, so a launch from it fails and
    // is logged rather than skipped.
    if (!QFileInfo(installed).isExecutable() && QFileInfo(built).isExecutable())
        return built;
    return installed;
}

QString tableCaptionFromLine(const QString& line)
{
    // split() keeps empty fields, so positions hold: field 11 is f[10] and field 13 is f[12]. The
    // line a$b$c$d$e$f$g$h$i$j$1$k$Room gives Room; the size test guards both lookups.
    const QStringList f = line.split(QLatin1Char('$'));
    if (f.size() >= 13 && f[10] == QLatin1String("1"))
        return f[12];
    return {};
}

HallStandIn::HallStandIn(Options opts) : opts_(std::move(opts))
{
    setWindowTitle(opts_.caption);
    resize(480, 320);
    auto* box = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    box->addWidget(view_);
    auto* row = new QHBoxLayout();
    for (uint32_t m : kHallMessages) {
        auto* b = new QPushButton(QStringLiteral("post %1").arg(m), this);
        connect(b, &QPushButton::clicked, this, [this, m] { post(m); });
        row->addWidget(b);
    }
    box->addLayout(row);

    client_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The client's stdout is dropped so that this program's stdout carries just its own log lines;
    // the client's stderr still passes through.
    client_.setStandardOutputFile(QProcess::nullDevice());
    connect(&client_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        log(QStringLiteral("client exited %1").arg(code));
    });

    retry_ = new QTimer(this);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] { postQueued(); });

    stdin_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(stdin_, &QSocketNotifier::activated, this, [this] { readStdin(); });
}

HallStandIn::~HallStandIn()
{
    // A stand-in leaves no client behind.
    if (client_.state() != QProcess::NotRunning) {
        // Two seconds for a polite exit, then a kill. The waits can deliver the finished signal,
        // whose handler writes to view_; that still exists here, as child widgets are deleted
        // later, by the QWidget destructor.
        client_.terminate();
        if (!client_.waitForFinished(2000))
            client_.kill();
        client_.waitForFinished(1000);
    }
}

void HallStandIn::log(const QString& line)
{
    view_->appendPlainText(line);
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // stdout is block-buffered on a pipe; without the flush a reading program would see the lines
    // late.
    std::fflush(stdout);
}

bool HallStandIn::start()
{
    // Claimed before show() and the launch, so a refused start leaves neither a visible window nor
    // a client behind.
    window_ = std::make_unique<platform::MessageWindow>(hub_, opts_.caption);
    if (!window_->isListening()) {
        log(QStringLiteral("error: a window with this caption exists"));
        return false;
    }
    window_->OnMessage = [this](uint32_t msg, uint32_t w, uint32_t l) {
        log(QStringLiteral("message %1 %2 %3").arg(msg).arg(w).arg(l));
    };
    window_->OnShow = [this](platform::ShowCommand cmd) {
        if (cmd == platform::SW_MINIMIZE && minimiseAnswerMs_ > 0) {
            // A busy hall: the table's request is answered late, with this
            // program's events running meanwhile.
            log(QStringLiteral("show 6 minimize held %1 ms").arg(minimiseAnswerMs_));
            // The nested loop keeps stdin, the timer and the buttons working while this callback
            // has yet to return, so a post can be logged between the held line and the final one.
            QEventLoop wait;
            QTimer::singleShot(minimiseAnswerMs_, &wait, &QEventLoop::quit);
            wait.exec();
        }
        if (cmd == platform::SW_MINIMIZE) {
            // Out of view as the table's own window goes where nothing
            // minimises (platform::WindowSystemMinimises).
            if (platform::WindowSystemMinimises())
                showMinimized();
            else
                hide();
            log(QStringLiteral("show 6 minimize"));
        } else {
            showNormal();
            raise();
            activateWindow();
            log(QStringLiteral("show 9 restore"));
        }
    };
    show();
    log(QStringLiteral("ready ") + opts_.caption);
    launchClient();
    if (!opts_.posts.empty()) {
        retriesLeft_ = kRetries;
        retry_->start();
    }
    return true;
}

void HallStandIn::launchClient()
{
    if (opts_.client.isEmpty())
        return;
    QStringList args;
    if (!opts_.line.isEmpty())
        args << opts_.line;   // the client joins its arguments into one line
    client_.start(opts_.client, args);
    // Blocks for up to 5 seconds. A failure is just logged: start() still returns true and the
    // hall keeps running without a client.
    if (!client_.waitForStarted(5000)) {
        log(QStringLiteral("launch failed: ") + client_.errorString());
        return;
    }
    log(QStringLiteral("launched ") + opts_.client);
}

void HallStandIn::postQueued()
{
    if (opts_.posts.empty()) {
        retry_->stop();
        return;
    }
    if (!hub_.FindWindow(opts_.tableCaption)) {
        // Counting down from 300, the first 299 misses return here and the 300th falls through,
        // logging each queued message as failed.
        if (--retriesLeft_ > 0)
            return;
        retry_->stop();
        for (uint32_t m : opts_.posts)
            log(QStringLiteral("post %1 failed: no window").arg(m));
        opts_.posts.clear();
        return;
    }
    retry_->stop();
    while (!opts_.posts.empty()) {
        const uint32_t m = opts_.posts.front();
        // Removed before posting, so a message that fails is logged by post() and not tried again.
        opts_.posts.pop_front();
        post(m);
    }
}

bool HallStandIn::post(uint32_t msg)
{
    if (!isHallMessage(msg)) {
        log(QStringLiteral("post %1 refused: the hall posts 22, 771, 1024 or 1125").arg(msg));
        return false;
    }
    // Looked up afresh for each post, so no handle is kept that could outlive the client's window.
    const platform::WindowHandle w = hub_.FindWindow(opts_.tableCaption);
    if (!w || !hub_.PostMessage(w, msg)) {
        log(QStringLiteral("post %1 failed: no window").arg(msg));
        return false;
    }
    log(QStringLiteral("posted %1").arg(msg));
    return true;
}

void HallStandIn::readStdin()
{
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // pause.
        stdin_->setEnabled(false);   // no more commands; keep running
        return;
    }
    stdinBuf_.append(buf, static_cast<qsizetype>(n));
    qsizetype nl;
    while ((nl = stdinBuf_.indexOf('\n')) >= 0) {
        // Cut at the newline byte before decoding, so a UTF-8 character split between two reads is
        // whole again. After reads of "po" and "st 22\nqu", "post 22" runs and "qu" stays for the
        // next read.
        const QString line = QString::fromUtf8(stdinBuf_.left(nl)).trimmed();
        stdinBuf_.remove(0, nl + 1);
        if (!line.isEmpty())
            command(line);
    }
    if (stdinBuf_.size() > 4096)
        stdinBuf_.clear();   // not a command line
}

void HallStandIn::command(const QString& line)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A known word with a bad number, such as "post x", leaves its branch without returning and
    // ends at the unknown command line.
    bool ok = false;
    if (w.size() == 2 && w[0] == QLatin1String("post")) {
        const uint32_t m = w[1].toUInt(&ok);
        if (ok) {
            post(m);
            return;
        }
    } else if (w.size() == 2 && w[0] == QLatin1String("answer-minimise-after")) {
        const int ms = w[1].toInt(&ok);
        if (ok && ms >= 0) {
            minimiseAnswerMs_ = ms;
            log(QStringLiteral("minimise answered after %1 ms").arg(ms));
            return;
        }
    } else if (w.size() == 1 && w[0] == QLatin1String("quit")) {
        log(QStringLiteral("bye"));
        QCoreApplication::quit();
        return;
    }
    log(QStringLiteral("error: unknown command: ") + line);
}

} // namespace hall
