#pragma once
// Message boxes: modal, a title and an OK button. While one is open the
// clock is held, so the program's own timers and socket events wait.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class Clock;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(const QString& text, const QString& title) = 0;
};

// A real modal box (plain text) over Qt.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(Clock& clock) : clock_(clock) {}
    void Show(const QString& text, const QString& title) override;

private:
    Clock& clock_;
};

// For tests: records each box and answers it at once, holding the clock
// meanwhile as the real one does. whileOpen runs with the box "open".
class RecordingMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        bool clockHeld;   // the clock was held while the box was open
    };

    explicit RecordingMessageBoxes(Clock& clock) : clock_(clock) {}
    void Show(const QString& text, const QString& title) override;

    const std::vector<Shown>& shown() const { return shown_; }
    std::function<void()> whileOpen;

private:
    Clock& clock_;
    std::vector<Shown> shown_;
};

} // namespace platform
