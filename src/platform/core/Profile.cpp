/*
 * Reads and edits INI files as a list of lines in GBK bytes. A read parses the file, finds the
 * section, then the key between its header and the next one, and cuts the value to the buffer. A
 * write parses the same way, changes the list and replaces the whole file, so lines it does not
 * touch keep their text. Names are trimmed and turned into GBK before they are compared, since the
 * parsed names are in that form. Nothing is cached between calls.
 */
#include "platform/core/Profile.h"

#include "platform/core/Files.h"
#include "platform/core/Gbk.h"

#include <QByteArray>
#include <QList>

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Works byte by byte without splitting a character: the second byte of a GBK pair is 0x40 or more,
// above all of these blanks.
QByteArray trimmed(const QByteArray& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Case-insensitive for single-byte letters only: the second byte of a GBK
// character can look like a letter and must match exactly.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    const std::size_t n = static_cast<std::size_t>(a.size());
    std::size_t i = 0;
    while (i < n) {
        // The length comes from a alone. Where a has a single ASCII byte and b a lead byte, the
        // comparison fails at that byte anyway.
        std::size_t len = GbkCharLength(a.constData(), n, i);
        if (len == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

// One line of the file as it stands, with what it says.
struct Line {
    // Other covers blank lines and a "[" line with no "]". Any other line that is no header is a
    // Key, one starting with ';' too.
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray text;   // without its line end
    QByteArray name;   // section or key name, trimmed
    QByteArray value;  // key value, trimmed
};

QList<Line> parse(const QByteArray& bytes)
{
    QList<Line> lines;
    QList<QByteArray> raw = bytes.split('\n');
    // Text ending in a line feed splits into one empty piece too many; kept, it would add a blank
    // line at every rewrite.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QByteArray& r : raw) {
        if (r.endsWith('\r'))
            r.chop(1);
        Line l;
        l.text = r;
        QByteArray t = trimmed(r);
        if (t.startsWith('[')) {
            // The last "]" closes the name, so "[a]b]" is section "a]b"; what follows it is
            // ignored.
            qsizetype close = t.lastIndexOf(']');
            if (close > 0) {
                l.kind = Line::Section;
                l.name = trimmed(t.mid(1, close - 1));
            }
        } else if (!t.isEmpty()) {
            l.kind = Line::Key;
            // The first "=" divides: "a=b=c" is key a with value "b=c". Without one the whole line
            // is a key with an empty value.
            qsizetype eq = t.indexOf('=');
            l.name = trimmed(eq < 0 ? t : t.left(eq));
            l.value = eq < 0 ? QByteArray() : trimmed(t.mid(eq + 1));
        }
        lines.append(l);
    }
    return lines;
}

// Writes text, not name and value, so untouched lines keep their spacing. Line ends all become
// CRLF, and a last line without one gets it.
QByteArray serialize(const QList<Line>& lines)
{
    QByteArray out;
    for (const Line& l : lines) {
        out += l.text;
        out += "\r\n";
    }
    return out;
}

// Index of the first section line named `name`, or -1.
qsizetype findSection(const QList<Line>& lines, const QByteArray& name)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && sameName(lines[i].name, name))
            return i;
    return -1;
}

// One past the last line of the section that starts at `start`.
qsizetype sectionEnd(const QList<Line>& lines, qsizetype start)
{
    qsizetype i = start + 1;
    while (i < lines.size() && lines[i].kind != Line::Section)
        ++i;
    return i;
}

qsizetype findKey(const QList<Line>& lines, qsizetype start, qsizetype end, const QByteArray& key)
{
    for (qsizetype i = start + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && sameName(lines[i].name, key))
            return i;
    return -1;
}

QByteArray unquoted(const QByteArray& v)
{
    // The size check keeps a lone quote from counting as both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

QString cut(const QByteArray& bytes, std::size_t bufferSize)
{
    // Needed before the subtraction below: 0 - 1 would wrap to a huge limit.
    if (bufferSize == 0)
        return QString();
    std::size_t n = GbkPrefixLength(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                    bufferSize - 1);
    return FromGbk(bytes.constData(), n);
}

bool breaksLines(const QString& s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// Sets key `name` of section `sec` in the lines, as one write would.
void setKey(QList<Line>& lines, const QByteArray& sec, const QByteArray& name, const QString& value)
{
    qsizetype s = findSection(lines, sec);
    Line entry;
    entry.kind = Line::Key;
    entry.name = name;
    entry.text = name + '=' + ToGbk(value);
    // The text keeps the value's blanks, while this field holds what parse() would make of that
    // line.
    entry.value = trimmed(ToGbk(value));

    if (s < 0) {
        Line header;
        header.kind = Line::Section;
        header.name = sec;
        header.text = '[' + sec + ']';
        lines.append(header);
        lines.append(entry);
    } else {
        qsizetype end = sectionEnd(lines, s);
        qsizetype k = findKey(lines, s, end, name);
        if (k >= 0) {
            // The key keeps the spelling it has in the file.
            entry.text = lines[k].name + '=' + ToGbk(value);
            // The line is made anew, so blanks around the old name go: "Key = 1" set to 2 becomes
            // "Key=2".
            lines[k] = entry;
        } else {
            // After the section's last non-blank line, before the gap.
            qsizetype at = end;
            // With the header at 0, a key at 1 and blank lines at 2 and 3, at goes from 4 to 2. It
            // stops at s + 1, so the entry stays below its header.
            while (at > s + 1 && lines[at - 1].kind == Line::Other && trimmed(lines[at - 1].text).isEmpty())
                --at;
            lines.insert(at, entry);
        }
    }
}

bool refusedSection(const QString& section)
{
    return breaksLines(section) || section.contains(QLatin1Char(']'));
}

// What a write of one section starts from.
struct Rewrite {
    QList<Line> lines;   // none for a missing file
    QByteArray sec;      // the section name, trimmed, in GBK
};

// Nothing for a refused section name, or for a file that is there but
// unreadable, which is never overwritten with what we cannot see.
std::optional<Rewrite> startRewrite(const QString& section, const QString& file)
{
    if (refusedSection(section))
        return std::nullopt;
    std::optional<QByteArray> bytes = ReadWholeFile(file);
    if (!bytes && FileExists(file))
        return std::nullopt;
    return Rewrite{bytes ? parse(*bytes) : QList<Line>(), trimmed(ToGbk(section))};
}

bool refusedKey(const QString& key)
{
    // Trimmed first because the key is written trimmed: " [x" would otherwise come back as a
    // section line. A key "a=b" would come back as key a.
    return breaksLines(key) || key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('['));
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, std::size_t bufferSize,
                                const QString& file)
{
    // Passes through GBK like a stored value, so both are cut by the same byte count; quotes
    // around a default stay.
    const QByteArray fallback = trimmed(ToGbk(defaultValue));
    std::optional<QByteArray> bytes = ReadWholeFile(file);
    if (!bytes)
        return cut(fallback, bufferSize);
    QList<Line> lines = parse(*bytes);
    qsizetype s = findSection(lines, trimmed(ToGbk(section)));
    if (s < 0)
        return cut(fallback, bufferSize);
    qsizetype k = findKey(lines, s, sectionEnd(lines, s), trimmed(ToGbk(key)));
    if (k < 0)
        return cut(fallback, bufferSize);
    return cut(unquoted(lines[k].value), bufferSize);
}

bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file)
{
    if (key && refusedKey(*key))
        return false;
    if (key && value && breaksLines(*value))
        return false;

    std::optional<Rewrite> w = startRewrite(section, file);
    if (!w)
        return false;
    QList<Line>& lines = w->lines;
    qsizetype s = findSection(lines, w->sec);

    if (!key) {
        // Nothing to delete counts as success, and returning before the write means a missing file
        // is not created.
        if (s < 0)
            return true;
        // Takes the header and everything up to the next one, blank lines included. A later
        // section of the same name stays and is then the first match.
        lines.remove(s, sectionEnd(lines, s) - s);
        return WriteWholeFile(file, serialize(lines));
    }

    const QByteArray name = trimmed(ToGbk(*key));
    if (!value) {
        if (s < 0)
            return true;
        qsizetype k = findKey(lines, s, sectionEnd(lines, s), name);
        if (k < 0)
            return true;
        lines.remove(k);
        return WriteWholeFile(file, serialize(lines));
    }

    setKey(lines, w->sec, name, *value);
    return WriteWholeFile(file, serialize(lines));
}

bool WritePrivateProfileStrings(const QString& section, const QList<std::pair<QString, QString>>& pairs,
                                const QString& file)
{
    std::optional<Rewrite> w = startRewrite(section, file);
    if (!w)
        return false;
    bool all = true, any = false;
    for (const auto& [key, value] : pairs) {
        if (refusedKey(key) || breaksLines(value)) {
            all = false;
            continue;
        }
        // Pairs work on the same list, so a later one finds the line of an earlier one: a=1 then
        // a=2 leaves one line, a=2.
        setKey(w->lines, w->sec, trimmed(ToGbk(key)), value);
        any = true;
    }
    // No pairs at all gives true, only refused pairs give false; either way the file is left
    // alone.
    if (!any)
        return all;
    // The write stands left of && so that a skipped pair does not keep the others from being
    // saved.
    return WriteWholeFile(file, serialize(w->lines)) && all;
}

} // namespace platform
