// desktop_geometry: where the table's buttons stand, as the layout and the
// picture tables place them, for the desktop tests to click there.
//
//   desktop_geometry   prints one JSON object: per scale, the toolbar
//                      buttons' rectangles in pixels of the table picture
//                      and the ids of the pictures they show, the first
//                      quick-phrase button's, the chat line's and the first
//                      ticker line's; the dialog buttons' picture ids
#include "platform/Resources.h"
#include "table/Layout.h"
#include "table/PictureTables.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdio>
#include <string>

namespace {

// A still picture takes the size of its picture (stretching is off).
QSize pictureSize(int id)
{
    const auto bytes = platform::ResourceData(id);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "gif").size();
}

std::string scaleObject(float s)
{
    table::PictureTables t;
    table::InitImageResourceIds(t, s);
    const table::SeatPanelLayout L = table::SeatPanels(s);
    std::string out = "{\"scale\": " + std::to_string(s) + ", \"toolbar\": [";
    for (int b = 0; b <= 8; ++b) {
        // The normal face: entry 2b for 0..2 (the Ready button's Start face), 2b + 2 after.
        const int id = table::PictureId(t.ToolbarGifIds, b < 3 ? 2 * b : 2 * b + 2).value_or(0);
        const QSize size = pictureSize(id);
        char row[160];
        std::snprintf(row, sizeof row, "%s{\"left\": %.4f, \"top\": %.4f, \"width\": %d, \"height\": %d, \"gif\": %d}",
                      b ? ", " : "", L.AnNiu[size_t(b)].Left, L.AnNiu[size_t(b)].Top, size.width(),
                      size.height(), id);
        out += row;
    }
    // The first quick-phrase button, sized at design; the chat line and the
    // first ticker line as the card area places them.
    const table::CardAreaLayout A = table::CardArea(s);
    auto rect = [](const char* name, double l, double t, double w, double h) {
        char r[160];
        std::snprintf(r, sizeof r, ", \"%s\": {\"left\": %.4f, \"top\": %.4f, \"width\": %.4f, \"height\": %.4f}",
                      name, l, t, w, h);
        return std::string(r);
    };
    out += "]";
    out += rect("word1", L.imgword1.Left, L.imgword1.Top, L.imgword1.Width, L.imgword1.Height);
    out += rect("chat", A.Chat.Left, A.Chat.Top, A.Chat.Width, A.Chat.Height);
    out += rect("sysmsg0", A.Sysmsg0.Left, A.Sysmsg0.Top, A.Sysmsg0.Width, A.Sysmsg0.Height);
    return out + "}";
}

} // namespace

int main()
{
    table::PictureTables t;
    table::InitImageResourceIds(t, 1.0f);
    const int ok = table::PictureId(t.DialogButtonGifIds, 0).value_or(0);
    const int cancel = table::PictureId(t.DialogButtonGifIds, 2).value_or(0);
    std::printf("{\"large\": %s, \"small\": %s, \"dialog_ok_gif\": %d, \"dialog_cancel_gif\": %d}\n",
                scaleObject(1.0f).c_str(), scaleObject(table::SmallScale).c_str(), ok, cancel);
    return 0;
}
