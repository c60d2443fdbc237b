#pragma once
// The two web panes of the table: each shows a page over its anchor image,
// opens no context menu, and hides for good after a failed navigation.

#include <QString>

#include <functional>

namespace table {

struct Anchor {
    double Left = 0, Top = 0;
};

class WebPaneState {
public:
    explicit WebPaneState(const Anchor& anchor) : anchor_(anchor) {}

    QString LocationURL;
    double Top = 0, Left = 0;
    bool Visible = false;
    int zOrderRaises = 0;
    bool Failed = false;          // AdPane1Failed / AdPane2Failed
    bool DocumentBound = false;   // M_Dom_1 / M_Dom_2

    // Starts loading a page; the page's events come back through the three
    // handlers below (from the real browser control or a test).
    void Navigate(const QString& url)
    {
        LocationURL = url;
        if (OnNavigate)
            OnNavigate(url);
    }
    void bringToFront()
    {
        ++zOrderRaises;
        apply();
    }
    // Hands the placement to the pane's control, when there is one.
    void apply()
    {
        if (OnChange)
            OnChange();
    }

    void DownloadComplete(bool isHtml) { DocumentBound = isHtml; }
    static bool oncontextmenu() { return false; }
    void DocumentComplete()
    {
        if (Failed)
            return;
        Top = anchor_.Top;
        Left = anchor_.Left;
        Visible = true;
        bringToFront();
    }
    void NavigateError()
    {
        Visible = false;
        Failed = true;
        apply();
    }

    std::function<void(const QString&)> OnNavigate;
    std::function<void()> OnChange;

private:
    const Anchor& anchor_;
};

} // namespace table
