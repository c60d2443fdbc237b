/*
 * Binds the profile functions to the one file name the object holds. No contents are kept, so each
 * read or write works on the file anew.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Profile.h"

namespace platform {

namespace {
constexpr std::size_t kBufferSize = 1024;
}

QString classIniFile::GetIniKey(const QString& section, const QString& key) const
{
    QString value = platform::GetPrivateProfileString(section, key, QString(), kBufferSize, iniFileName_);
    // Spaces only, as the buffer was padded with them; then no NULs.
    qsizetype b = 0, e = value.size();
    // Blanks outside quotes are gone by now; this takes the spaces that stood inside them, so " a
    // " in quotes gives a.
    while (b < e && value[b] == QLatin1Char(' '))
        ++b;
    while (e > b && value[e - 1] == QLatin1Char(' '))
        --e;
    value = value.mid(b, e - b);
    value.remove(QChar(0));
    return value;
}

void classIniFile::WriteIniKey(const QString& section, const QString& key, const QString& value) const
{
    platform::WritePrivateProfileString(section, key, value, iniFileName_);
}

void classIniFile::WriteIniKeys(const QString& section, const QList<std::pair<QString, QString>>& pairs) const
{
    platform::WritePrivateProfileStrings(section, pairs, iniFileName_);
}

void classIniFile::DelIniKey(const QString& section, const QString& key) const
{
    // The null value is what deletes: an empty string would leave the line "key=" in place.
    platform::WritePrivateProfileString(section, key, std::nullopt, iniFileName_);
}

void classIniFile::DelIniSec(const QString& section) const
{
    platform::WritePrivateProfileString(section, std::nullopt, QString(), iniFileName_);
}

} // namespace platform
