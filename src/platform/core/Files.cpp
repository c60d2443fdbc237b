/*
 * Small file helpers that turn backslashes in a path into forward slashes before they use it, so
 * callers may pass either kind. They share no state, and a failure shows only in the return value.
 */
#include "platform/core/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QString ApplicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString NativePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString JoinPath(const QString& folder, const QString& rest)
{
    QString f = NativePath(folder);
    QString r = NativePath(rest);
    // Trimming both sides leaves one slash at the joint: "data\" and "\a.txt" give "data/a.txt".
    while (f.endsWith(QLatin1Char('/')) && f.size() > 1)
        f.chop(1);
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return f + QLatin1Char('/') + r;
}

bool IsSafeFileName(const QString& name)
{
    // The leading dot test also refuses "." and "..", which name folders.
    if (name.isEmpty() || name.size() > 64 || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name) {
        // A backslash is a separator too: the table code's paths map it to "/".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool FileExists(const QString& path)
{
    QFileInfo info(NativePath(path));
    return info.exists() && info.isFile();
}

bool RemoveFile(const QString& path)
{
    return QFile::remove(NativePath(path));
}

bool CreateEmptyFile(const QString& path)
{
    QFile f(NativePath(path));
    // An existing file loses its content here.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QFile f(NativePath(path));
    // An empty file gives an empty array; nullopt means it could not be opened.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    // The bytes go to a temporary file that replaces the target only in commit, so a failed write
    // leaves the old content.
    QSaveFile f(NativePath(path));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace platform
