#pragma once
// The hall's side of the table client's world: a window with the hall's
// caption, the client launched with a launch line, and the window-message
// link. Every message and command it gets is logged on stdout, one line each.

#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <QProcess>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>

class QPlainTextEdit;
class QSocketNotifier;
class QTimer;

namespace hall {

struct Options {
    QString caption = QStringLiteral("Quillon山庄");
    QString client;              // program to launch; empty: none
    QString line;                // the launch line handed to it
    QString tableCaption;        // the client window's caption
    std::deque<uint32_t> posts;  // to post once the client's window exists
};

// Messages the hall may post to the client.
bool isHallMessage(uint32_t msg);

// The client a hall in `hallFolder` launches when none is named: the
// installed client in ../table, else the build tree's.
QString defaultClientPath(const QString& hallFolder);

// The client's window caption named by a launch line: field 13 when field
// 11 is "1", else empty.
QString tableCaptionFromLine(const QString& line);

class HallStandIn : public QWidget {
public:
    explicit HallStandIn(Options opts);
    ~HallStandIn() override;

    // Registers the window; false when another window has the caption.
    bool start();

    // Posts msg to the client's window; logs the outcome.
    bool post(uint32_t msg);

private:
    void log(const QString& line);
    void launchClient();
    void postQueued();
    void readStdin();
    void command(const QString& line);

    Options opts_;
    platform::RealClock clock_;
    platform::WindowMessages hub_{clock_};
    std::unique_ptr<platform::MessageWindow> window_;
    QProcess client_;
    QPlainTextEdit* view_ = nullptr;
    QSocketNotifier* stdin_ = nullptr;
    QTimer* retry_ = nullptr;
    int retriesLeft_ = 0;
    int minimiseAnswerMs_ = 0;   // the table's minimise request waits this long
    QByteArray stdinBuf_;
};

} // namespace hall
