// The nine toolbar buttons, the keys of the table and of the chat box, and
// the boss key.

#include "table/TableView.h"

#include "platform/ControlKeys.h"
#include "protocol/ConnectionFrames.h"

#include <QStringList>

namespace table {

namespace {
namespace Key = platform::Key;
constexpr int KeyC = 67;   // the only letter the table listens for
} // namespace

// Every hook in links is optional; with none set, the request is dropped.
void TableView::hide(Popup p)
{
    if (links.HideWindow)
        links.HideWindow(p);
}

// Without a WindowVisible hook each popup counts as hidden, so toggleWindow goes on to the show
// branch.
bool TableView::shown(Popup p) const
{
    return links.WindowVisible && links.WindowVisible(p);
}

void TableView::toggleWindow(Popup p, double left, double top, bool topmost)
{
    if (shown(p)) {
        hide(p);
        return;
    }
    if (links.ShowWindowAt)
        links.ShowWindowAt(p, left, top, topmost);
}

// Places are in twips of the screen: the window's and the table picture's.
void TableView::showTalk()
{
    // The offsets are fractions of the picture: one 10000 wide and 8000 high puts the window 3000
    // right of and 5480 below the picture's corner.
    const platform::Form& f = surface.form;
    const platform::PictureBox& pic = surface.Pic1;
    if (links.ShowWindowAt)
        links.ShowWindowAt(Popup::Talk, f.Left() + pic.Left() + 0.3 * pic.Width(),
                           f.Top() + pic.Top() + 0.685 * pic.Height(), true);
}

void TableView::AnNiu_Click(int index)
{
    const platform::Form& f = surface.form;
    const platform::PictureBox& pic = surface.Pic1;
    // Half the spare room goes on each side: a form 12000 wide at left 300 puts a window 6000 wide
    // at 300 + 3000 = 3300.
    auto centred = [&](Popup p) {
        const QSizeF size = links.WindowSize ? links.WindowSize(p) : QSizeF();
        toggleWindow(p, f.Left() + (f.Width() - size.width()) / 2, f.Top() + (f.Height() - size.height()) / 2, false);
    };
    switch (index) {
    case 0:
        if (links.SendChatLine)
            links.SendChatLine();
        return;
    case 1:
        // The huifu window is closed on either path, so it does not stay up beside Talk or after
        // it.
        if (shown(Popup::huifu))
            hide(Popup::huifu);
        if (shown(Popup::Talk))
            hide(Popup::Talk);
        else
            showTalk();
        return;
    case 2:
        readyClick();
        return;
    case 3: {
        // The size is needed first because the window's right edge is lined up with the picture's
        // right edge.
        const QSizeF size = links.WindowSize ? links.WindowSize(Popup::VosSet) : QSizeF();
        // The vertical offset is scaled by the horizontal scale, as designed.
        toggleWindow(Popup::VosSet, f.Left() + pic.Left() + pic.Width() - size.width(),
                     f.Top() + pic.Top() + pic.Height() - size.height() - 1700 * ScaleX, true);
        // Runs whether VosSet was just opened or just closed.
        hide(Popup::FrmDialect);
        return;
    }
    case 4:
        if (links.MinimizeMainForm)
            links.MinimizeMainForm();
        for (Popup p : {Popup::Hero, Popup::Score, Popup::Talk, Popup::huifu, Popup::VosSet})
            hide(p);
        return;
    case 5:
        centred(Popup::Score);
        return;
    case 6:
        centred(Popup::Hero);
        return;
    case 7:
        if (links.OpenRulesPage)
            links.OpenRulesPage();
        return;
    case 8:
        if (links.ToggleExitDialog)
            links.ToggleExitDialog();
        return;
    default:
        return;
    }
}

void TableView::readyClick()
{
    // Comes before the latch check, so a repeated click still clears this state.
    if (links.ClearNotYetReady)
        links.ClearNotYetReady();
    // Any nonzero value means ready was already chosen; the rest runs once until the latch is
    // reset.
    if (ToolbarLatched[2] != 0)
        return;
    ShowContinuePicture();
    OK[0].setVisible(true);
    OK[0].ZOrder(0);
    if (links.StopRestartCountdown)
        links.StopRestartCountdown();
    HideTurnClock();
    ToolbarLatched[2] = -1;
    if (links.PrepareNextHand)
        links.PrepareNextHand();
    if (Ask(links.LeaveAfterGame)) {
        // Back in the hall there is no hand to be ready for: the rings are
        // emptied and the next connection logs in afresh, so no Ready frame
        // is left behind for it.
        if (links.ReturnToHallFromReady)
            links.ReturnToHallFromReady();
        return;
    }
    // Reached only when the player stays at the table; the frame carries just this seat's bit.
    if (links.SendCommand) {
        protocol::Frame ready = protocol::EncodeSeatReady({ownSeatBit()});
        links.SendCommand(ready);
    }
}

// The two key handlers pass different window lists, so a new popup has to be added to each list
// that should hide it.
void TableView::bossKey(const std::initializer_list<Popup>& windows)
{
    if (links.PressBossKey)
        links.PressBossKey();
    for (Popup p : windows)
        hide(p);
    if (links.MinimizeMainForm)
        links.MinimizeMainForm();
    if (links.MinimizeHallWindow)
        links.MinimizeHallWindow();
}

void TableView::Pic1_KeyDown(int keyCode, int)
{
    // There is no return here: F1 runs on to the last branch below and clears the chat keys.
    if (keyCode == Key::F1)
        bossKey({Popup::ChuPai, Popup::Information, Popup::Talk, Popup::huifu, Popup::VosSet, Popup::frmExit,
                 Popup::Hero, Popup::Score, Popup::FrmDialect});
    // Returns before the chat keys are touched, so an Alt already recorded stays recorded.
    if (keyCode == Key::Escape) {
        if (links.ToggleExitDialog)
            links.ToggleExitDialog();
        return;
    }
    // The flags record presses, not keys still held. Alt then C gives {1, 1}, as does C then Alt,
    // while Alt, X, C ends at {0, 1} because X clears both.
    if (keyCode == Key::Menu)   // Alt
        ChatKeyState[0] = 1;
    else if (keyCode == KeyC)
        ChatKeyState[1] = 1;
    else
        ChatKeyState = {0, 0};
    // Cleared before showing, so a repeating C gives only {0, 1} and the window is not asked for
    // again until Alt is pressed too. This path only shows Talk and does not toggle it.
    if (ChatKeyState[0] == 1 && ChatKeyState[1] == 1) {
        ChatKeyState = {0, 0};
        showTalk();
    }
}

void TableView::Chat_KeyDown(int keyCode, int)
{
    if (keyCode == Key::F1)
        bossKey({Popup::ChuPai, Popup::Information, Popup::Talk, Popup::VosSet, Popup::frmExit, Popup::Hero,
                 Popup::Score, Popup::frmOtherExit});
}

} // namespace table
