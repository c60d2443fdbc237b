#pragma once
// Table presentation state as far as the shell needs it: the web panes, the
// toolbar latch, and the procedures of the table's own issue (empty here).

#include "table/WebPanes.h"

#include <array>
#include <cstdint>

namespace app { class Client; }

namespace table {

class Table {
public:
    explicit Table(app::Client& client) : client_(client) {}

    Anchor Bird, imgAd2;
    WebPaneState WebBrowser1{Bird};
    WebPaneState WebBrowser2{imgAd2};

    std::array<int16_t, 9> ToolbarLatched{};

    // Built with the table's issue.
    void InitImageResourceIds() {}
    void LayoutSeatPanels() {}
    void LayoutCardArea() {}
    void ResetTable() { ++resets; }
    void ShowStartPicture() {}      // AnNiu(2) gets entry 4 of ToolbarGifIds
    void HideTurnClock() {}         // Time_Img and Number hidden
    void HideBubble(int /*seat*/) {}
    void HideWords() {}

    int resets = 0;

private:
    app::Client& client_;
};

} // namespace table
