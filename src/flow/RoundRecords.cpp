/*
 * Keeps the score lines of settled hands in an INI file and reads them back into a score sheet.
 * Saving and loading build their section and key names with the same helpers, so a change to one
 * of these alters both sides and orphans the hands already on disk. Each list is stored as a count
 * followed by its lines, and the count decides how many lines a load asks for.
 */
#include "flow/RoundRecords.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"

namespace flow {

namespace {

constexpr int kMaxLines = 100;

QString SectionName(int32_t n)
{
    return QStringLiteral("juNum:") + QString::number(n);
}

QString CountKey(int list)
{
    return QStringLiteral("count( ") + QString::number(list) + QStringLiteral(" )");
}

QString LineKey(int list, int line)
{
    return CountKey(list) + QStringLiteral("( ") + QString::number(line) + QStringLiteral(" )");
}

// Only plain decimal digits count; anything else is no count at all.
int ParseCount(const QString& text)
{
    // A missing key arrives here as empty text. Three digits at most keep v below 1000, so the sum
    // cannot overflow.
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int v = 0;
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v <= kMaxLines ? v : -1;
}

} // namespace

QString RoundRecordFile(const QString& programFolder)
{
    return platform::JoinPath(programFolder, QStringLiteral("info.qn"));
}

void SaveRoundRecord(const QString& file, int32_t n, const ScoreSheet& sheet)
{
    platform::classIniFile ini;
    ini.setINIFileName(file);
    // Every key of the hand in one write: the file is rewritten whole each time.
    QList<std::pair<QString, QString>> keys;
    for (int list : ScoreSheet::Lists) {
        const QStringList& lines = sheet.State[static_cast<size_t>(list)];
        keys.append({CountKey(list), QString::number(lines.size())});
        for (int j = 0; j < lines.size(); ++j)
            keys.append({LineKey(list, j), lines[j]});
    }
    ini.WriteIniKeys(SectionName(n), keys);
}

void LoadRoundRecord(const QString& file, int32_t n, ScoreSheet& sheet)
{
    if (n == 0)
        return;
    platform::classIniFile ini;
    ini.setINIFileName(file);
    const QString section = SectionName(n);
    for (int list : ScoreSheet::Lists) {
        const int c = ParseCount(ini.GetIniKey(section, CountKey(list)));
        // Lists already read keep their loaded lines; this one and the later ones stay as the
        // caller passed them.
        if (c < 0)
            return;
        QStringList& lines = sheet.State[static_cast<size_t>(list)];
        // Brought to exactly c entries first, so that the assignment by index below stays in
        // range.
        while (lines.size() < c)
            lines.append(QStringLiteral(" "));
        while (lines.size() > c)
            lines.removeLast();
        for (int j = 0; j < c; ++j) {
            const QString v = ini.GetIniKey(section, LineKey(list, j));
            lines[j] = v.isEmpty() ? QStringLiteral(" ") : v;
        }
    }
}

} // namespace flow
