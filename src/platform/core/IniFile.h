#pragma once
// One INI file, read and written key by key over the profile strings.

#include <QList>
#include <QString>

#include <utility>

namespace platform {

class classIniFile {
public:
    const QString& INIFileName() const { return iniFileName_; }
    void setINIFileName(const QString& path) { iniFileName_ = path; }

    // The key's value without surrounding spaces, at most 1023 bytes; "" when
    // the key, the section or the file is missing.
    QString GetIniKey(const QString& section, const QString& key) const;

    // Creates the file and the section when needed.
    void WriteIniKey(const QString& section, const QString& key, const QString& value) const;
    // Several keys of one section in one write of the file.
    void WriteIniKeys(const QString& section, const QList<std::pair<QString, QString>>& pairs) const;
    void DelIniKey(const QString& section, const QString& key) const;
    void DelIniSec(const QString& section) const;

private:
    QString iniFileName_;
};

} // namespace platform
