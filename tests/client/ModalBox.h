#pragma once
// Answers the program's next modal message box as a person would: once the
// box is up (inside its own event loop), runs a check and presses OK.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

class BoxAnswerer {
public:
    // whileOpen runs with the box on screen, before OK is pressed.
    explicit BoxAnswerer(std::function<void(QMessageBox&)> whileOpen) : whileOpen_(std::move(whileOpen))
    {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

    int answered() const { return answered_; }
    const QString& text() const { return text_; }

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_)
            return;
        last_ = box;
        text_ = box->text();
        if (whileOpen_)
            whileOpen_(*box);
        ++answered_;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
    }

    std::function<void(QMessageBox&)> whileOpen_;
    QTimer poll_;
    QPointer<QMessageBox> last_;
    QString text_;
    int answered_ = 0;
};

} // namespace testsupport
