/*
 * Decodes the first frame of a GIF held in memory, looked up by id or handed in as bytes, into a
 * pixmap.
 */
#include "platform/Pictures.h"

#include "platform/Resources.h"

#include <QBuffer>
#include <QImageReader>

namespace platform {

std::optional<QPixmap> StillPictureFromBytes(const QByteArray& gif)
{
    QBuffer buffer;
    // The data goes in before open: an open QBuffer does not accept setData.
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QImage first = reader.read();
    if (first.isNull())
        return std::nullopt;
    return QPixmap::fromImage(first);
}

std::optional<QPixmap> LoadStillPicture(int id)
{
    std::optional<QByteArray> data = ResourceData(id);
    if (!data)
        return std::nullopt;
    return StillPictureFromBytes(*data);
}

} // namespace platform
