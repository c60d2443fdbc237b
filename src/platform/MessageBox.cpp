#include "MessageBox.h"

#include "Clock.h"

#include <QMessageBox>

namespace platform {

namespace {
// Holds the clock for the life of the box, however the box ends.
struct ClockHold {
    explicit ClockHold(Clock& c) : clock(c) { clock.hold(); }
    ~ClockHold() { clock.release(); }
    Clock& clock;
};
} // namespace

void QtMessageBoxes::Show(const QString& text, const QString& title)
{
    ClockHold hold(clock_);
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Closing the box must not end the program when no window is shown yet.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    box.exec();
}

void RecordingMessageBoxes::Show(const QString& text, const QString& title)
{
    ClockHold hold(clock_);
    shown_.push_back({text, title, clock_.held()});
    if (whileOpen)
        whileOpen();
}

} // namespace platform
