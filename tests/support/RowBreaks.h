#pragma once
// What a text's rows must keep: the text whole and in order, each row in
// its room, no Latin word cut where it would fit a row, no closing mark
// first in a row and no opening mark last.

#include "Utf8.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Lines with marks beside words: Latin words before commas, stops and
// closing brackets, opening brackets before words, words longer than a
// row before a mark, Latin letters beyond ASCII, runs of marks.
inline QStringList LinesWithMarks()
{
    return {
        u("Every sentence ends with a mark. Then another, with commas, stops; colons: and questions? All whole!"),
        u("一句中文，with English words, 在一起。Another sentence, “quoted words”, and (brackets around words)."),
        u("（开头的括号）「引号里的话」《书名号》【方括号】（（（（（words）」还有「quotes」和《titles》。"),
        u("résumé, café. Ελληνικα, русский! Ελληνικα. русский, résumé; café: Ελληνικα? русский."),
        u("单词word后面跟着标点符号，比如sentence，或者stop。还有（parenthesis）和「quotes」，还有《title》。"),
        u("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz, then more words."),
        u("（WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW）。"),
        u("中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中，。、！"),
    };
}

inline bool IsClosingMark(QChar c) { return u("，。、；：？！）］｝」』】〉》”’,.;:?!)]}").contains(c); }
inline bool IsOpeningMark(QChar c) { return u("（［｛「『【〈《“‘([{").contains(c); }
inline bool InLatinWord(QChar c) { return c.isLetterOrNumber() && c.script() != QChar::Script_Han; }

// The faults of rows cut from line to room pixels in font, every row after
// the first beginning with continued; none when the rows are right.
inline QStringList RowBreakFaults(const QStringList& rows, const QString& line, const QFont& font, int room,
                                  const QString& continued = QStringLiteral(" "))
{
    QStringList faults;
    const QFontMetrics m(font);
    QString joined;
    std::vector<qsizetype> cuts;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (i > 0) {
            if (!row.startsWith(continued)) {
                faults << QStringLiteral("row %1 does not begin with the continuation: %2").arg(i).arg(row);
                continue;
            }
            cuts.push_back(joined.size());
            row = row.mid(continued.size());
        }
        qsizetype shown = rows[i].size();   // blanks at a row's end are not drawn
        while (shown > 0 && rows[i][shown - 1].isSpace())
            --shown;
        if (m.horizontalAdvance(rows[i].left(shown)) > room)
            faults << QStringLiteral("row %1 is wider than %2 px: %3").arg(i).arg(room).arg(rows[i]);
        joined += row;
    }
    if (joined != line)
        faults << QStringLiteral("the rows do not give the line back: %1").arg(joined);
    for (const qsizetype p : cuts) {
        if (p <= 0 || p >= line.size())
            continue;
        const QString where = line.mid(std::max<qsizetype>(0, p - 8), 8) + "|" + line.mid(p, 8);
        if (IsClosingMark(line[p]))
            faults << QStringLiteral("a row begins with a closing mark: %1").arg(where);
        if (IsOpeningMark(line[p - 1]))
            faults << QStringLiteral("a row ends with an opening mark: %1").arg(where);
        if (InLatinWord(line[p - 1]) && InLatinWord(line[p])) {
            qsizetype a = p, b = p;
            while (a > 0 && InLatinWord(line[a - 1]))
                --a;
            while (b < line.size() && InLatinWord(line[b]))
                ++b;
            // A word that a row holds is not cut; a longer one may be.
            if (m.horizontalAdvance(continued + line.mid(a, b - a) + line.mid(b, 1)) <= room)
                faults << QStringLiteral("a word is cut: %1").arg(where);
        }
    }
    return faults;
}

} // namespace testsupport
