#pragma once
// The score board `Score`: one hand's settlement, per seat its score lines
// and its closing lines under the portrait and the nickname. The settlement
// and the hand records file write it; the player only looks and closes.

#include "chat/ChatLinks.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <memory>

namespace chat {

class Score {
public:
    explicit Score(const ChatLinks& links);

    platform::Form form;
    std::array<std::unique_ptr<platform::Image>, 3> Tou;
    std::array<std::unique_ptr<platform::Label>, 3> ID;
    platform::Image Image1{form};   // the close button

    // Score lines i = 0..2 and closing lines i = 4..6 of seat i % 4;
    // nullptr for any other number (there is no list 3).
    platform::ListBox* State(int i);

    void EnsureLoaded() { form.EnsureLoaded(); }
    bool Visible() const { return form.Visible(); }
    void Hide() { form.Hide(); }

    // The player-record handler's part: nickname and portrait of a seat.
    void setPlayer(int seat, const QString& nickname, const QPixmap& portrait);
    // Every portrait, nickname and list emptied.
    void Clear();

private:
    std::array<std::unique_ptr<platform::ListBox>, 7> state_;
    const ChatLinks& links_;
};

} // namespace chat
