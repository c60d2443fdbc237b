#pragma once
// The chat log window `Talk`: one list of every chat line the table has
// seen, opened over the lower middle of the table. Also the wrapping of a
// text into list rows, a double-byte character counting two columns.

#include "chat/ChatLinks.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace chat {

// -1 when the first character takes one byte in GBK, else 0 (an empty
// text gives 0).
int16_t IsSingleByteChar(const QString& text);

// The GBK column width (1 or 2) of each character of text; a character GBK
// cannot hold counts one column, as its replacement does.
std::vector<int> GbkColumnWidths(const QString& text);

// The log's font size in points: 12 and 11 px at 96 dpi.
inline constexpr double LogPointsLarge = 9;
inline constexpr double LogPointsSmall = 8.25;


// Appends the rows of text, cut at its first NUL, wrapped at the list's
// width as it is laid out (OverflowRows.h): each row shows on one line.
void AddRowsAtListWidth(platform::ListBox& list, const QString& text);

// The rows a line takes at a number of columns, a double-byte character
// counting two: the first row takes the character at which the limit is
// reached, every later row leaves it to the next.
int RowsAtColumns(const QString& line, int columns);

// The columns a log row is counted at.
inline constexpr int LogColumns = 44;

// The rows the log holds, each line counted at LogColumns, so that the
// count follows neither the font nor the dpi; a row added on its own
// counts one.
int LogRows(const platform::ListBox& list);

// Pixels between one row's glyphs and the next row's.
inline constexpr int RowGap = 2;

// Scrolls a list so that its last row is its first visible one.
void ScrollToLastRow(platform::ListBox& list);

class Talk {
public:
    explicit Talk(const ChatLinks& links);

    platform::Form form;
    platform::ListBox Text1{form};
    platform::PictureBox Pic1{form};   // holds the small background
    platform::Label Label1{form};      // the top strip; a click closes

    // Lays the window out and places it, on first use.
    void EnsureLoaded() { form.EnsureLoaded(); }
    bool Visible() const { return form.Visible(); }
    void Hide() { form.Hide(); }
    // Topmost, at the chat-log place, shown.
    void Open();

private:
    void Load();
    void Place();

    const ChatLinks& links_;
};

} // namespace chat
