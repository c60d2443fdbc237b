#pragma once
// Profile strings: INI files read and written key by key, as the table code
// expects of its platform. Sections and keys match case-insensitively, the
// first match wins, blanks around names and values do not count, one pair of
// surrounding quotes on a value is dropped. Files are GBK with CRLF lines.

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>

namespace platform {

// The value of key in section, or defaultValue when the file, the section or
// the key is missing; at most bufferSize - 1 bytes of GBK (a character is
// never split), "" for a buffer size of 0.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, std::size_t bufferSize,
                                const QString& file);

// Sets key=value in section, creating the file and the section (at the end)
// when needed. A null value deletes the key, a null key the whole section.
// Returns false when the file cannot be written, or when a name or value
// would break the file's lines: CR or LF anywhere, "]" in a section name,
// "=" in a key or a key that starts with "[".
bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file);

// Sets several keys of one section with one write of the file, leaving the
// bytes that one call above per pair, in order, would leave. A pair that
// call would refuse is skipped and makes the result false.
bool WritePrivateProfileStrings(const QString& section, const QList<std::pair<QString, QString>>& pairs,
                                const QString& file);

} // namespace platform
