/*
 * Gives the art tests their paths, the manifest rows as structs and a description of a GIF's block
 * structure. Both manifest readers go through readTsv and then turn text fields into numbers by
 * column position. walkGif works on bytes that a caller loads with readAll. Failures come back as
 * empty results and not as errors, so callers have to check for them.
 */
#pragma once
// Reading the art manifests and walking GIF files for the art tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace arttest {

// TC_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to the path
// at compile time.
inline QString gifDir() { return QStringLiteral(TC_SOURCE_DIR "/assets/gif"); }
inline QString designDir() { return QStringLiteral(TC_SOURCE_DIR "/assets/design"); }

// Pads the id with zeros to three digits: 18 becomes "/018.gif".
inline QString gifPath(int id) { return gifDir() + QStringLiteral("/%1.gif").arg(id, 3, 10, QLatin1Char('0')); }

struct GifRow {
    int id = 0;
    QString role;
    int width = 0;
    int height = 0;
    int frames = 0;
    std::optional<int> loops; // none for stills without a loop block
    QString scale;            // large, small or both
};

// The field order is the column order; readDesignManifest fills the struct by position, so the two
// must change together.
struct DesignRow {
    QString file;
    QString role;
    int width = 0;
    int height = 0;
    QString scale;
};

// Splits a UTF-8 TSV file into rows of fields, header dropped.
inline std::vector<QStringList> readTsv(const QString& path)
{
    std::vector<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 to leave out the header line. Empty lines were dropped by the split, so a
    // newline at the end makes no row.
    for (int i = 1; i < lines.size(); ++i)
        rows.push_back(lines[i].split(QLatin1Char('\t')));
    return rows;
}

inline std::map<int, GifRow> readGifManifest()
{
    std::map<int, GifRow> out;
    for (const QStringList& r : readTsv(gifDir() + QStringLiteral("/manifest.tsv"))) {
        // A row with any other number of columns is left out silently and shows up later as a
        // missing id.
        if (r.size() != 7)
            continue;
        GifRow g;
        g.id = r[0].toInt();
        g.role = r[1];
        g.width = r[2].toInt();
        g.height = r[3].toInt();
        g.frames = r[4].toInt();
        if (r[5] != QLatin1String("-"))
            g.loops = r[5].toInt();
        g.scale = r[6];
        // When an id is listed twice, the later row replaces the earlier one.
        out[g.id] = g;
    }
    return out;
}

inline std::vector<DesignRow> readDesignManifest()
{
    std::vector<DesignRow> out;
    for (const QStringList& r : readTsv(designDir() + QStringLiteral("/manifest.tsv"))) {
        if (r.size() != 5)
            continue;
        out.push_back({r[0], r[1], r[2].toInt(), r[3].toInt(), r[4]});
    }
    return out;
}

// What a walk over the GIF blocks finds, independent of any decoder.
struct GifShape {
    // Becomes true only when the walk meets the trailer byte.
    bool ok = false;
    QByteArray version;
    int width = 0;
    int height = 0;
    int images = 0;
    std::optional<int> loops;
    bool fullFrames = true; // every image covers the logical screen
};

inline GifShape walkGif(const QByteArray& d)
{
    GifShape s;
    // char may be signed; without the cast a byte such as 0xF9 could turn negative and break
    // lengths and comparisons.
    auto u8 = [&](qsizetype i) { return static_cast<unsigned char>(d[i]); };
    auto u16 = [&](qsizetype i) { return u8(i) | (u8(i + 1) << 8); };
    // Six bytes of signature and seven of screen descriptor are read without further checks.
    if (d.size() < 13)
        return s;
    s.version = d.left(6);
    s.width = u16(6);
    s.height = u16(8);
    qsizetype p = 13;
    // The low three bits n stand for 2^(n+1) colours of three bytes. 0x81 gives 4 colours, 12
    // bytes, and the blocks start at 25.
    if (u8(10) & 0x80)
        p += 3 * (1 << ((u8(10) & 7) + 1));
    // Returns the position after the zero terminator. In cut data that lies past the end, so the
    // main loop stops with ok still false.
    auto skipSubBlocks = [&](qsizetype q) -> qsizetype {
        while (q < d.size() && u8(q) != 0)
            q += 1 + u8(q);
        return q + 1;
    };
    while (p < d.size()) {
        const unsigned char b = u8(p);
        if (b == 0x3B) {
            s.ok = true;
            return s;
        }
        if (b == 0x21 && p + 2 < d.size()) {
            const unsigned char label = u8(p + 1);
            // The count sits at p + 16, low byte first, after the sub-block size 3 and one further
            // byte. With several such blocks the last one counts.
            if (label == 0xFF && p + 18 < d.size() && d.mid(p + 3, 11) == "NETSCAPE2.0" && u8(p + 14) == 3)
                s.loops = u16(p + 16);
            // Starts at the size byte after the label, so an application identifier is skipped
            // like any other sub-block.
            p = skipSubBlocks(p + 2);
        } else if (b == 0x2C && p + 10 < d.size()) {
            ++s.images;
            if (u16(p + 1) != 0 || u16(p + 3) != 0 || u16(p + 5) != s.width || u16(p + 7) != s.height)
                s.fullFrames = false;
            const unsigned char packed = u8(p + 9);
            p += 10;
            if (packed & 0x80)
                p += 3 * (1 << ((packed & 7) + 1));
            p = skipSubBlocks(p + 1); // LZW minimum code size, then the data
        } else {
            // An unknown byte or a block cut short ends the walk, keeping what was found so far.
            return s;
        }
    }
    return s;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace arttest
