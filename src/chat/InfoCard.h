#pragma once
// The player information card `Information`: a seated player's profile,
// opened beside the seat while the pointer is over its portrait.

#include "chat/ChatLinks.h"
#include "platform/Form.h"
#include "platform/Label.h"

#include <QPointF>

#include <array>
#include <memory>

namespace chat {

class Information {
public:
    explicit Information(const ChatLinks& links);

    platform::Form form;
    std::array<std::unique_ptr<platform::Label>, 9> Caption;
    std::array<std::unique_ptr<platform::Label>, 9> Inf;

    void EnsureLoaded() { form.EnsureLoaded(); }
    bool Visible() const { return form.Visible(); }
    void Hide() { form.Hide(); }

    // The pointer moves over portrait `seat`: shows the card unless it is
    // on view already or nobody sits there.
    void Tou_MouseMove(int seat);

    // Where the card opens for a seat (twips); the seat must be 0 to 2.
    static QPointF placeFor(int seat, const TableGeometry& g);
    // The values of the nine rows for a seat.
    static std::array<QString, 9> valuesOf(const SeatView& s);

private:
    void Load();

    const ChatLinks& links_;
};

} // namespace chat
