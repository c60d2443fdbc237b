#pragma once
// The table subsystem: it owns the table picture `Pic1` with its hidden
// backgrounds and every control laid on it (the ticker lines, the location
// plate, the web panes), and the table's own procedures.

#include "platform/ListBox.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "shell/Host.h"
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
    Anchor Bird, imgAd2;
    TablePane WebBrowser1{Pic1, Bird};
    TablePane WebBrowser2{Pic1, imgAd2};

    // Places the table picture and its texts as the start-up laid them out.
    void applyDesign();

    std::array<int16_t, 9> ToolbarLatched{};

    // ---- start-up and resets ----
    void startupStateCleared() { WebBrowser1.Failed = false; }
    void onSessionEnding() { ToolbarLatched[2] = -1; }
    void onConnectingAgain();

    void InitImageResourceIds() {}
    void LayoutSeatPanels() {}
    void LayoutCardArea() {}
    void ResetTable() {}
    void ShowStartPicture() {}      // AnNiu(2) gets entry 4 of ToolbarGifIds
    void HideTurnClock() {}         // Time_Img and Number hidden
    void HideBubble(int /*seat*/) {}
    void HideWords() {}

private:
    shell::Host& host_;
    shell::Shell& shell_;
};

} // namespace table
