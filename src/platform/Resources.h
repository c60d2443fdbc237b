#pragma once
// The GIF pictures built into the program, addressed by numeric id.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// The bytes of built-in picture `id`, or nothing when there is none.
std::optional<QByteArray> ResourceData(int id);

// Writes the bytes of built-in picture (type, id) to path, creating or
// replacing the file. False, with no file created, when there is no such
// picture; false when the file cannot be written.
bool ExtractResource(int16_t id, const QString& type, const QString& path);

} // namespace platform
