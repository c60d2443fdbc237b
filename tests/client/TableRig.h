#pragma once
// A started client seated at a table by the server's own frames, written
// byte by byte as the server sends them, and dispatched as the tick would.

#include "TableFrames.h"

#include "table/Table.h"
#include "table/TableView.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

struct TableRig {
    ClientRig rig;

    // beforeStart may put files into the program folder.
    explicit TableRig(int screenW = 1280, int screenH = 1024,
                      const std::function<void(const QDir& program)>& beforeStart = {},
                      const std::string& location = "loc")
        : rig(screenW, screenH)
    {
        if (beforeStart)
            beforeStart(QDir(rig.dir.path()));
        if (!rig.start(NoServerLine(location)))
            return;
        // Frames are dispatched here, not by the tick.
        rig.sh().LoggedIn = -1;
        rig.sh().allOff();
        rig.sh().TimerBong.setEnabled(false);
    }

    table::TableView& view() { return rig.client->table().view(); }
    QWidget* window() { return rig.form().view.form.widget(); }

    void dispatch(const protocol::Frame& f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
    // Own seat bit 1; the left seat 2 and, at three seats, the right seat 4.
    void seat(bool twoSeats = false)
    {
        dispatch(PlayerRecordFrame(1, 1, "user01", twoSeats));
        dispatch(PlayerRecordFrame(1, 2, "left02", twoSeats));
        if (!twoSeats)
            dispatch(PlayerRecordFrame(1, 4, "right04"));
    }
    // Sixteen plain cards, dealt out of rank order.
    void deal() { dispatch(DealFrame(PlainHand(7))); }
    // The table on the screen, not minimised.
    void showTable()
    {
        rig.form().setMinimized(false);
        QApplication::processEvents();
    }
};

} // namespace testsupport
