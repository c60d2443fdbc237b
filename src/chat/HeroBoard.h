#pragma once
// The history board `Hero`: one row per hand settled in this session, the
// hand number and each seat's result, the running totals below. The lists
// move together; a double click opens that hand on the score board.

#include "chat/ChatLinks.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace chat {

class Hero {
public:
    explicit Hero(const ChatLinks& links);

    platform::Form form;
    std::unique_ptr<platform::ListBox> Num;
    std::array<std::unique_ptr<platform::ListBox>, 3> Grade;
    std::array<std::unique_ptr<platform::Image>, 3> Tou;
    std::array<std::unique_ptr<platform::Label>, 3> ID;
    std::array<std::unique_ptr<platform::Label>, 3> sunScore;
    platform::Image Image1{form};   // the close button

    // Opens hand n (1-based) on the score board; set by the owner.
    std::function<void(int hand)> OpenHand;

    void EnsureLoaded() { form.EnsureLoaded(); }
    bool Visible() const { return form.Visible(); }
    void Hide() { form.Hide(); }

    // Row selection: every list in use takes the clicked list's selected
    // row and first visible row.
    void Num_Click();
    void Grade_Click(int k);
    void Num_DblClick();
    void Grade_DblClick(int k);

    void setPlayer(int seat, const QString& nickname, const QPixmap& portrait);
    // A seat's running total, as the settlement writes it.
    void setTotal(int seat, const QString& text);
    // Rows, totals, portraits and nicknames emptied.
    void Clear();

private:
    void Load();
    int columnsInUse() const;

    const ChatLinks& links_;
};

} // namespace chat
