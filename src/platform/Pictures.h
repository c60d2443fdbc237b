#pragma once
// Still pictures from the built-in GIFs: the first frame, decoded straight
// from the bytes in memory (no scratch file in the program folder).

#include <QByteArray>
#include <QPixmap>

#include <optional>

namespace platform {

// The first frame of GIF data, or nothing when it does not decode.
std::optional<QPixmap> StillPictureFromBytes(const QByteArray& gif);

// The still-picture load of a built-in picture. Nothing when the picture is
// missing: the caller's control keeps the picture it had.
std::optional<QPixmap> LoadStillPicture(int id);

} // namespace platform
