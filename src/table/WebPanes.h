#pragma once
// The two web panes of the table: each shows a page over its anchor image,
// opens no context menu, and hides for good after a failed navigation. The
// pane control holds its own address, place and visibility.

#include "platform/Image.h"
#include "platform/WebPane.h"

#include <QString>

namespace table {

class TablePane {
public:
    explicit TablePane(platform::Container& parent);

    // The image the pane covers once its page has loaded; read at each
    // completion, as the layout may have moved it since.
    void setAnchor(const platform::Image* anchor) { anchor_ = anchor; }

    platform::WebPane pane;
    bool Failed = false;          // AdPane1Failed / AdPane2Failed
    bool DocumentBound = false;   // M_Dom_1 / M_Dom_2

    void Navigate(const QString& url) { pane.Navigate(url); }
    QString LocationURL() const { return pane.LocationURL(); }
    double Left() const { return pane.Left(); }
    double Top() const { return pane.Top(); }
    bool Visible() const { return pane.Visible(); }
    void Move(double left, double top) { pane.Move(left, top); }
    void setVisible(bool on) { pane.setVisible(on); }
    void bringToFront() { pane.ZOrder(0); }

    static bool oncontextmenu() { return false; }

private:
    void DocumentComplete();
    void NavigateError();

    const platform::Image* anchor_ = nullptr;
};

} // namespace table
