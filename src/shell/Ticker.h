#pragma once
// The two lines of the system-message ticker. The shell owns their text;
// the table shows them (it subscribes with onChange).

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace shell {

class TickerLine {
public:
    void clear() { set({}); }
    void append(const QString& line)
    {
        rows_.append(line);
        changed();
    }
    // The line holds exactly this text afterwards.
    void show(const QString& line) { set({line}); }
    void set(const QStringList& rows)
    {
        rows_ = rows;
        changed();
    }
    bool isEmpty() const { return rows_.isEmpty(); }
    QString first() const { return rows_.value(0); }
    QString value(int i) const { return rows_.value(i); }
    const QStringList& lines() const { return rows_; }
    bool operator==(const QStringList& l) const { return rows_ == l; }

    std::function<void(const QStringList&)> onChange;

private:
    void changed()
    {
        if (onChange)
            onChange(rows_);
    }
    QStringList rows_;
};

using Ticker = std::array<TickerLine, 2>;

} // namespace shell
