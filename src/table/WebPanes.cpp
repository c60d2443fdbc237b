/*
 * Keeps the pane hidden until a page completes, then places it over its anchor and raises it. A
 * navigation error sets Failed, which makes later completions return early.
 */
#include "table/WebPanes.h"

namespace table {

TablePane::TablePane(platform::Container& parent) : pane(parent)
{
    pane.setVisible(false);
    // The handlers capture this, so the object must stay at its address while the pane can call
    // them.
    pane.DocumentComplete = [this](const QString&) { DocumentComplete(); };
    pane.NavigateError = [this](const QString&, int) { NavigateError(); };
    // Bound documents open no context menu.
    pane.DownloadComplete = [this] {
        if (auto* doc = pane.Document())
            doc->oncontextmenu = [] { return TablePane::oncontextmenu(); };
        DocumentBound = pane.Document() != nullptr;
    };
}

void TablePane::DocumentComplete()
{
    if (Failed)
        return;
    if (anchor_)
        pane.Move(anchor_->Left(), anchor_->Top());
    pane.setVisible(true);
    bringToFront();
}

void TablePane::NavigateError()
{
    pane.setVisible(false);
    Failed = true;
}

} // namespace table
