#pragma once
// The table subsystem: it owns the table picture `Pic1` with its hidden
// backgrounds and every control laid on it (the ticker lines, the location
// plate, the web panes), and the table's own procedures.

#include "platform/ListBox.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "shell/Host.h"
#include "table/TableView.h"
#include "table/WebPanes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace shell { class Shell; }

namespace table {

class Table {
public:
    Table(shell::Host& host, shell::Shell& shell);
    ~Table();

    // ---- the surface ----
    platform::PictureBox Pic1, Pic2, Pic3, Pic4, Pic5;
    std::array<std::unique_ptr<platform::ListBox>, 2> Sysmsg;
    platform::Label Location;
    // Over the view's images Bird and imgAd2.
    TablePane WebBrowser1{Pic1};
    TablePane WebBrowser2{Pic1};

    // Places the table picture and its texts as the start-up laid them out.
    void applyDesign();
    // Pic1 gets a copy of the background for the scale and cloth colour and
    // goes to the back: Pic5 large green, Pic3 large blue, Pic2 small green,
    // Pic4 small blue.
    void ShowBackground(bool large, bool blue);

    // ---- the table's controls and procedures ----
    // The seat records it shows and what it asks of the other subsystems;
    // the client connects them once the game flow exists.
    void connect(SeatCardsRefs seats, TableLinks links);
    TableView& view() { return *view_; }

private:
    std::array<SeatCards, 3> unseated_{};   // until connect
    std::unique_ptr<TableView> view_;

public:
    std::array<int16_t, 9>& ToolbarLatched;

    // ---- start-up and resets ----
    void startupStateCleared() { WebBrowser1.Failed = false; }
    void onSessionEnding() { view_->onSessionReset(); }
    void onConnectingAgain();
    // The table window went to the taskbar: the bomb animation goes.
    void onTableMinimized() { view_->bombPlayer.setVisible(false); }

    // The picture tables for the start-up's scale.
    void InitImageResourceIds();
    void LayoutSeatPanels() { view_->LayoutSeatPanels(); }
    void LayoutCardArea() { view_->LayoutCardArea(); }
    void ResetTable() { view_->ResetTable(); }
    void ShowStartPicture() { view_->ShowStartPicture(); }
    // The Ready button's guard against a second Ready frame for one hand.
    void LatchReady(bool on) { ToolbarLatched[2] = on ? -1 : 0; }
    void HideTurnClock() { view_->HideTurnClock(); }
    void HideBubble(int seat) { view_->HideBubble(seat); }
    void HideWords() { view_->Words.setVisible(false); }

private:
    // Pic1 behind the other boxes of the window, above the chrome.
    void toBack();
    shell::Host& host_;
    shell::Shell& shell_;
};

} // namespace table
