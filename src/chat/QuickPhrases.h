#pragma once
// The quick-phrase window `huifu`: two lists of ready-made lines from
// chat.ini beside the program, one of them on view. Every client of a table
// looks a phrase up by list and number in its own lists.

#include "chat/ChatLinks.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"

#include <QString>

namespace chat {

// A list travels as one byte: no list holds more phrases than this.
constexpr int MaxPhrases = 255;

class huifu {
public:
    explicit huifu(const ChatLinks& links);

    platform::Form form;
    platform::ListBox List1{form};
    platform::ListBox List2{form};
    platform::PictureBox Pic1{form};   // holds the small background
    platform::Label Label1{form};      // the top strip; a click closes

    // Lays the window out and fills the lists, on first use.
    void EnsureLoaded() { form.EnsureLoaded(); }
    bool Visible() const { return form.Visible(); }
    void Hide() { form.Hide(); }

    // List 1 or 2; nullptr for any other number.
    platform::ListBox* list(int number);

    // Row `index` (from 0) of list 1 or 2, empty when the list lacks it.
    QString phrase(int listNumber, int index);

private:
    void Load();
    void fill(const QString& iniPath);

    const ChatLinks& links_;
};

} // namespace chat
