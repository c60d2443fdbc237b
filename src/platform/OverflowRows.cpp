#include "OverflowRows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The positions after which text may end a row, the end included.
std::vector<qsizetype> breakPositions(const QString& text)
{
    std::vector<qsizetype> out;
    QTextBoundaryFinder f(QTextBoundaryFinder::Line, text);
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        out.push_back(p);
    if (out.empty() || out.back() != text.size())
        out.push_back(text.size());
    return out;
}

std::vector<qsizetype> graphemePositions(const QString& text)
{
    std::vector<qsizetype> out;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        out.push_back(p);
    return out;
}

// Han characters right after a digit at the text's end are the number's
// unit ("30金币"): a row is not cut inside them, only before them.
void keepTheUnit(const QString& text, std::vector<qsizetype>& breaks)
{
    constexpr qsizetype longestUnit = 4;
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].script() == QChar::Script_Han)
        --start;
    const qsizetype length = text.size() - start;
    if (length < 2 || length > longestUnit || start == 0 || !text[start - 1].isDigit())
        return;
    std::erase_if(breaks, [&](qsizetype p) { return p > start && p < text.size(); });
}

// A cut inside a word, between two characters: only where the rules would
// break the character before from an ideograph and an ideograph from the
// character after, so no opening mark ends the row and no closing mark
// begins the next.
bool mayCutBetween(const QString& before, const QString& after)
{
    const QString ideograph = QStringLiteral("中");
    QTextBoundaryFinder left(QTextBoundaryFinder::Line, before + ideograph);
    left.setPosition(before.size());
    QTextBoundaryFinder right(QTextBoundaryFinder::Line, ideograph + after);
    right.setPosition(ideograph.size());
    return left.isAtBoundary() && right.isAtBoundary();
}

int rowWidth(const QFontMetrics& m, const QString& row)
{
    // Blanks at a row's end take no room: they are not drawn.
    qsizetype n = row.size();
    while (n > 0 && row[n - 1].isSpace())
        --n;
    return m.horizontalAdvance(row.left(n));
}

} // namespace

QStringList RowsAtWidth(const QFont& font, const QString& text, int width, const QString& continued)
{
    QStringList rows;
    if (text.isEmpty())
        return rows;
    const QFontMetrics m(font);
    std::vector<qsizetype> breaks = breakPositions(text);
    keepTheUnit(text, breaks);
    const std::vector<qsizetype> graphemes = graphemePositions(text);
    qsizetype at = 0;
    size_t b = 0;
    while (at < text.size()) {
        const QString lead = rows.isEmpty() ? QString() : continued;
        while (b < breaks.size() && breaks[b] <= at)
            ++b;
        // The farthest break that fits.
        qsizetype cut = -1;
        for (size_t k = b; k < breaks.size() && rowWidth(m, lead + text.mid(at, breaks[k] - at)) <= width; ++k)
            cut = breaks[k];
        if (cut < 0) {
            // A word longer than the row: the most characters that fit, at
            // least one, back to where a cut is allowed.
            std::vector<qsizetype> fits;
            for (qsizetype g : graphemes) {
                if (g <= at)
                    continue;
                if (!fits.empty() && rowWidth(m, lead + text.mid(at, g - at)) > width)
                    break;
                fits.push_back(g);
            }
            cut = fits.back();
            for (size_t k = fits.size(); k-- > 0;) {
                const qsizetype g = fits[k];
                const qsizetype before = k > 0 ? fits[k - 1] : at;
                const qsizetype next = g < text.size() ? *std::upper_bound(graphemes.begin(), graphemes.end(), g) : g;
                if (g == text.size() || mayCutBetween(text.mid(before, g - before), text.mid(g, next - g))) {
                    cut = g;
                    break;
                }
            }
        }
        rows << lead + text.mid(at, cut - at);
        at = cut;
    }
    return rows;
}

int TextMargin(const QWidget* w)
{
    const QStyle* style = w ? w->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
}

QPixmap TallerPicture(const QPixmap& design, int height, int bandTop, int bandBottom)
{
    if (design.isNull() || height <= design.height())
        return design;
    QPixmap grown(design.width(), height);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    const int below = design.height() - bandBottom;
    p.drawPixmap(0, 0, design, 0, 0, design.width(), bandTop);
    p.drawPixmap(QRect(0, bandTop, design.width(), height - bandTop - below), design,
                 QRect(0, bandTop, design.width(), bandBottom - bandTop));
    p.drawPixmap(0, height - below, design, 0, bandBottom, design.width(), below);
    return grown;
}

} // namespace platform
