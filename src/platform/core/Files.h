#pragma once
// The program folder, the "\" paths the table code builds, safe file names
// and the few whole-file operations the client needs.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The executable's folder, without a trailing separator. Services take the
// folder as a value so tests can hand them a temporary one.
QString ApplicationFolder();

// Maps the "\" separators of a path to "/".
QString NativePath(const QString& path);

// A path of the form folder & "\name": separators mapped, one "/" between.
QString JoinPath(const QString& folder, const QString& rest);

// For every file name built from outside input (an account id): 1 to 64
// characters, none of them a path separator or a control character, and no
// leading '.'. Anything else stays as it is: the name keeps the id's own
// characters (blanks, '@', Chinese) and names a file in the folder given.
bool IsSafeFileName(const QString& name);

bool FileExists(const QString& path);
bool RemoveFile(const QString& path);

// Creates the file empty (truncating it when present).
bool CreateEmptyFile(const QString& path);

std::optional<QByteArray> ReadWholeFile(const QString& path);

// Writes a temporary file in the same folder, then renames it over path, so
// a reader never sees half a file.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform
