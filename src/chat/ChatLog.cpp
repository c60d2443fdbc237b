#include "chat/ChatLog.h"

#include "chat/ChatText.h"
#include "chat/Popups.h"
#include "platform/OverflowRows.h"
#include "platform/core/Gbk.h"

#include <QFontInfo>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace chat {

namespace {

// The characters of a text, a surrogate pair being one.
std::vector<QString> characters(const QString& text)
{
    std::vector<QString> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(text.mid(i, 2));
            ++i;
        } else {
            out.push_back(QString(text[i]));
        }
    }
    return out;
}

bool isGbkLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

} // namespace

std::vector<int> GbkColumnWidths(const QString& text)
{
    const std::vector<QString> chars = characters(text);
    const QByteArray gbk = platform::ToGbk(text);
    std::vector<int> widths;
    widths.reserve(chars.size());
    qsizetype at = 0;
    for (const QString& ch : chars) {
        int w;
        if (at < gbk.size()) {
            w = (isGbkLead(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size()) ? 2 : 1;
            at += w;
        } else {
            // Not expected: the conversion gives one code per character.
            w = platform::FitsSingleByte(ch) ? 1 : 2;
        }
        widths.push_back(w);
    }
    return widths;
}

int16_t IsSingleByteChar(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const std::vector<int> w = GbkColumnWidths(characters(text).front());
    return w.front() == 1 ? -1 : 0;
}

void AddRowsAtListWidth(platform::ListBox& list, const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const QString body = nul < 0 ? text : text.left(nul);
    if (body.isEmpty())
        return;
    // Cut once, here: the log's list shows each row on one line. The first
    // row keeps the line's count at the log's columns, the others -1.
    const QStringList rows = platform::RowsAtWidth(list.widget()->font(), body, list.RowRoom(), QStringLiteral(" "));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        list.AddItem(rows[i]);
        list.setItemData(list.ListCount() - 1, i == 0 ? RowsAtColumns(body, LogColumns) : -1);
    }
}

int RowsAtColumns(const QString& line, int columns)
{
    const std::vector<int> widths = GbkColumnWidths(line);
    const size_t n = widths.size();
    int rows = 0, c = 0;
    for (size_t i = 1; i <= n; ++i) {
        if (i == n || c >= columns) {
            ++rows;
            c = 0;
        }
        c += widths[i - 1];
    }
    return rows;
}

int LogRows(const platform::ListBox& list)
{
    int rows = 0;
    for (int i = 0; i < list.ListCount(); ++i) {
        const int counted = list.ItemData(i);
        rows += counted > 0 ? counted : counted == 0 ? 1 : 0;
    }
    return rows;
}

void ScrollToLastRow(platform::ListBox& list)
{
    if (list.ListCount() > 0)
        list.setTopIndex(list.ListCount() - 1);
}

Talk::Talk(const ChatLinks& links) : links_(links)
{
    SetUpPopup(form, QStringLiteral("聊天"), DesignPicture("chatlog_large.png"));
    form.setBackColor(platform::colorFromBgr(0x00E0E0E0));
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 4845, 2580);
    SetUpLogChrome(form, Pic1, Label1);
    Text1.setFontName(ColumnFont);
    Text1.Click = [this] { Text1.setToolTipText(Text1.List(Text1.ListIndex())); };
    form.Load = [this] { Load(); };
}

void Talk::Load()
{
    const TableGeometry g = links_.table ? links_.table() : TableGeometry{};
    if (g.ScaleX >= 1.0f) {
        Text1.Move(20, 20.5, 280, 132);
    } else {
        UseSmallLogFrame(form, Pic1);
        Text1.Move(14, 18.5, Pic1.Width() - 30, Pic1.Height() - 35);
    }
    // Rows keep a readable size (12 px, 11 on the small table, at 96 dpi;
    // more where the desktop's points are larger) with room between them,
    // and a row wider than the list wraps inside it.
    Text1.setFontSize(g.ScaleX >= 1.0f ? LogPointsLarge : LogPointsSmall);
    Text1.setRowPitch(QFontInfo(Text1.widget()->font()).pixelSize() + RowGap);
    ApplyPopupAlpha(form, links_.system);
    Place();
}

void Talk::Place()
{
    const QPointF at = ChatLogPlace(links_.table ? links_.table() : TableGeometry{});
    form.setTop(at.y());
    form.setLeft(at.x());
}

void Talk::Open()
{
    EnsureLoaded();
    form.setTopMost(true);
    Place();
    form.Show();
}

} // namespace chat
