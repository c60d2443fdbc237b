#pragma once
// Whether a table control shows the picture of a toolbar picture entry.

#include "platform/Image.h"
#include "platform/Pictures.h"
#include "table/PictureTables.h"
#include "table/TableView.h"

namespace testsupport {

inline bool ShowsToolbarPicture(const table::TableView& view, const platform::Image& img, int entry)
{
    const auto id = table::PictureId(view.tables.ToolbarGifIds, entry);
    const auto picture = id ? platform::LoadStillPicture(*id) : std::nullopt;
    return picture && img.Picture().toImage() == picture->toImage();
}

} // namespace testsupport
