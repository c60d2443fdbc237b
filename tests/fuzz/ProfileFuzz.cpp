// Profile strings over arbitrary file bytes: a few reads, a write, a key
// and a section deleted, on a copy in a temporary folder. Checks what must
// hold whatever the file says: reads fit their buffer, a written value
// reads back as written, a write leaves other keys alone.
#include "platform/core/Files.h"
#include "platform/core/Gbk.h"
#include "platform/core/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// One folder for the whole run; removed when the process exits. Memory
// backed where there is such a folder: every write syncs to disk.
const QString& profilePath()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/profile_fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/profile_fuzz-XXXXXX"));
    static const QString path = dir.path() + QStringLiteral("/fuzz.ini");
    if (!dir.isValid())
        std::abort();
    return path;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The value a read gives back after a write of v: blanks around it and one
// pair of surrounding quotes do not count.
QString expectedReadBack(const QString& v)
{
    QByteArray g = platform::ToGbk(v);
    qsizetype b = 0, e = g.size();
    while (b < e && isBlank(g[b]))
        ++b;
    while (e > b && isBlank(g[e - 1]))
        --e;
    g = g.mid(b, e - b);
    if (g.size() >= 2 && (g.front() == '"' || g.front() == '\'') && g.back() == g.front())
        g = g.mid(1, g.size() - 2);
    return platform::FromGbk(g);
}

// Names that differ here differ for the profile too (it folds fewer bytes).
QByteArray foldedName(const QString& s)
{
    QByteArray g = platform::ToGbk(s).trimmed();
    for (char& c : g)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return g;
}

// A section or key name: fuzzer bytes as GBK, or a name lifted from one of
// the file's lines so that reads find something.
QString pickName(FuzzedDataProvider& in, const QByteArray& file, bool section)
{
    if (!in.ConsumeBool())
        return platform::FromGbk(QByteArray::fromStdString(in.ConsumeRandomLengthString(24)));
    const QList<QByteArray> lines = file.split('\n');
    const QByteArray line = lines[in.ConsumeIntegralInRange<qsizetype>(0, lines.size() - 1)].trimmed();
    if (section) {
        const qsizetype close = line.lastIndexOf(']');
        return platform::FromGbk(close > 0 ? line.mid(1, close - 1) : line);
    }
    const qsizetype eq = line.indexOf('=');
    return platform::FromGbk(eq < 0 ? line : line.left(eq));
}

void checkRead(const QString& section, const QString& key, const QString& fallback, std::size_t buffer,
               const QString& path)
{
    const QString v = platform::GetPrivateProfileString(section, key, fallback, buffer, path);
    if (buffer == 0)
        check(v.isEmpty());
    else
        check(static_cast<std::size_t>(platform::ToGbk(v).size()) <= buffer - 1);
}

void checkGbk(const QByteArray& bytes, std::size_t max)
{
    const std::size_t n = platform::GbkPrefixLength(bytes.constData(), static_cast<std::size_t>(bytes.size()), max);
    check(n <= max && n <= static_cast<std::size_t>(bytes.size()));
    std::size_t pos = 0;
    while (pos < n)
        pos += platform::GbkCharLength(bytes.constData(), static_cast<std::size_t>(bytes.size()), pos);
    check(pos == n);   // never half a character
    platform::ToGbk(platform::FromGbk(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    FuzzedDataProvider in(data, size);
    const std::size_t buffer = in.ConsumeIntegralInRange<std::size_t>(0, 300);
    const std::string head = in.ConsumeRandomLengthString(96);
    const QByteArray file = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    FuzzedDataProvider names(reinterpret_cast<const uint8_t*>(head.data()), head.size());

    checkGbk(file, buffer);
    const QString& path = profilePath();
    check(platform::WriteWholeFile(path, file));

    const QString section = pickName(names, file, true);
    const QString key = pickName(names, file, false);
    const QString other = pickName(names, file, true);
    const QString otherKey = pickName(names, file, false);
    const QString value = platform::FromGbk(QByteArray::fromStdString(names.ConsumeRandomLengthString(32)));
    const QString fallback = platform::FromGbk(QByteArray::fromStdString(names.ConsumeRemainingBytesAsString()));

    checkRead(section, key, fallback, buffer, path);
    checkRead(other, otherKey, fallback, buffer, path);
    const std::size_t whole = 1u << 17;
    const QString before = platform::GetPrivateProfileString(other, otherKey, fallback, whole, path);

    if (platform::WritePrivateProfileString(section, key, value, path)) {
        check(platform::GetPrivateProfileString(section, key, fallback, whole, path) == expectedReadBack(value));
        if (foldedName(section) != foldedName(other) || foldedName(key) != foldedName(otherKey))
            check(platform::GetPrivateProfileString(other, otherKey, fallback, whole, path) == before);
    }
    checkRead(section, key, fallback, buffer, path);
    platform::WritePrivateProfileString(other, otherKey, std::nullopt, path);
    checkRead(other, otherKey, fallback, buffer, path);
    platform::WritePrivateProfileString(section, std::nullopt, std::nullopt, path);
    checkRead(section, key, fallback, buffer, path);
    return 0;
}
