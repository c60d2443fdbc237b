/*
 * Supplies the reference results that the GIF tests compare against, from giflib in this process
 * and from Pillow through a Python script. A screen recording is made by the script, kept on disk
 * for other processes and in a map for this one, and comes with Pillow's checksum of each frame it
 * read. ScreenRecording::crcOf computes the matching checksum for a picture under test, with or
 * without alpha. Failures are not thrown or logged here but show as empty or partly filled
 * results, so a test has to check for those before comparing.
 */
#include "GifTestUtil.h"

#include "TestSupport.h"

#include "GifFiles.h"
#include "GiflibMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <zlib.h>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace giftest {

namespace {

// Packs each colour as 0xRRGGBB, so red 1, green 2, blue 3 gives 0x010203. A GIF without a table
// gives an empty palette.
std::vector<uint32_t> toPalette(const ColorMapObject* m)
{
    std::vector<uint32_t> p;
    if (!m)
        return p;
    for (int i = 0; i < m->ColorCount; ++i)
        p.push_back(uint32_t(m->Colors[i].Red) << 16 | uint32_t(m->Colors[i].Green) << 8 | m->Colors[i].Blue);
    return p;
}

} // namespace

// Reads record by record and stops at the first error, keeping the images read up to there. Only a
// failed open leaves opened false, so a damaged file can be opened and still have few or no
// images.
RefGif giflibDecode(const Bytes& data)
{
    RefGif out;
    giftest::GiflibSource src{&data, 0};
    int err = 0;
    GifFileType* gif = giftest::GiflibOpen(src, &err);
    if (!gif)
        return out;
    out.opened = true;
    std::vector<uint32_t> global = toPalette(gif->SColorMap);
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                break;
            bool bad = false;
            // The sub-blocks have to be read to the end, where ext becomes null, before the next
            // record can be asked for. The flag carries an error out of this inner loop to the
            // outer one.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    bad = true;
                    break;
                }
            }
            if (bad)
                break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            break;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            break;
        RefImage im;
        // This refers to giflib's own descriptor, which the next image overwrites, so everything
        // needed is copied within this pass of the loop.
        const GifImageDesc& d = gif->Image;
        im.left = d.Left;
        im.top = d.Top;
        im.width = d.Width;
        im.height = d.Height;
        im.palette = d.ColorMap ? toPalette(d.ColorMap) : global;
        im.indices.assign(size_t(d.Width) * size_t(d.Height), 0);
        im.rowOk.assign(size_t(d.Height), false);
        std::vector<int> order;
        if (d.Interlace) {
            // Interlaced rows are stored in four passes. For a height of 10 they arrive as 0, 8,
            // 4, 2, 6, 1, 3, 5, 7, 9, and each is written straight to its final place.
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int y = start[p]; y < d.Height; y += step[p])
                    order.push_back(y);
        } else {
            for (int y = 0; y < d.Height; ++y)
                order.push_back(y);
        }
        bool failed = false;
        for (int y : order) {
            if (DGifGetLine(gif, im.indices.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_ERROR) {
                // giflib may have filled part of the row before failing. It is cleared and its
                // rowOk stays false, which tells the caller not to compare it.
                std::fill_n(im.indices.data() + size_t(y) * size_t(d.Width), d.Width, 0);
                failed = true;
                break;
            }
            im.rowOk[size_t(y)] = true;
        }
        // Stored before the failure check, so an image cut short still counts, with its finished
        // rows marked.
        out.images.push_back(std::move(im));
        if (failed)
            break;
    }
    DGifCloseFile(gif, &err);
    return out;
}

Bytes readFile(const std::string& path)
{
    // A file that cannot be opened reads as empty Bytes.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> allGifFiles()
{
    std::vector<std::string> files = gifFilesIn(testsupport::testData("gif"), true);
    for (auto& f : gifFilesIn(std::filesystem::path(TC_SOURCE_DIR) / "assets" / "gif", false))
        files.push_back(std::move(f));
    // Each list is sorted by itself, but the two joined are not.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// Runs pillow.py with the arguments; its standard output, empty on failure.
QByteArray runPillow(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(ANIGIF_TEST_SOURCE_DIR "/pillow.py")} + args);
    // Waits up to five minutes. A script that cannot start, times out, crashes or returns a
    // non-zero code gives an empty result.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace

// The script prints width and height, then one hex word per frame. One malformed frame discards
// the whole result, so a caller never compares against a partial list.
PillowFrames pillowFrames(const Bytes& gif)
{
    PillowFrames out;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.gif"));
    testsupport::WriteFile(path, gif);
    std::istringstream said(runPillow({QStringLiteral("frames"), path}).toStdString());
    if (!(said >> out.width >> out.height) || out.width <= 0 || out.height <= 0)
        return {};
    std::string hex;
    while (said >> hex) {
        // Eight hex digits per pixel: a 2 x 1 frame must be 16 characters long.
        if (hex.size() != size_t(out.width) * size_t(out.height) * 8)
            return {};
        std::vector<uint32_t> px(size_t(out.width) * size_t(out.height));
        for (size_t i = 0; i < px.size(); ++i) {
            const uint32_t rgba = uint32_t(std::stoul(hex.substr(i * 8, 8), nullptr, 16));
            // Moves alpha from the lowest byte to the highest: RGBA FF000080 becomes ARGB
            // 80FF0000.
            px[i] = (rgba & 0xFF) << 24 | rgba >> 8;
        }
        out.frames.push_back(std::move(px));
    }
    return out;
}

namespace {

// Pillow's recording and its reading of it, made once for every test case
// (each runs in a process of its own) in a folder of the build tree, named
// by the script's CRC so that a changed script makes them anew. Written
// under a name of its own and renamed, so cases that run at once never see
// half a file.
QByteArray cachedRecording(const QString& gifPath, const QStringList& args)
{
    const QString said = gifPath + QStringLiteral(".txt");
    QFile done(said);
    // The text is put in place after the GIF, so finding both means an earlier run got to the end.
    if (QFileInfo::exists(gifPath) && done.open(QIODevice::ReadOnly))
        return done.readAll();
    QDir().mkpath(QFileInfo(gifPath).path());
    const QString tmp = gifPath + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    const QByteArray out = runPillow(QStringList{QStringLiteral("recording"), tmp} + args);
    // QFile::rename does not replace an existing file. When another process has put its GIF there
    // first, this copy is dropped and that process's text is used, or our own output if the text
    // is not there yet.
    if (out.isEmpty() || !QFile::rename(tmp, gifPath)) {
        QFile::remove(tmp);
        return QFileInfo::exists(gifPath) && done.open(QIODevice::ReadOnly) ? done.readAll() : out;
    }
    QFile txt(said + QStringLiteral(".%1").arg(QCoreApplication::applicationPid()));
    if (txt.open(QIODevice::WriteOnly) && txt.write(out) == out.size() && txt.flush()) {
        txt.close();
        // Removed first because the rename would otherwise fail on an existing text. Only a
        // completely written and flushed file gets this far.
        QFile::remove(said);
        txt.rename(said);
    }
    return out;
}

} // namespace

const ScreenRecording& screenRecording(int width, int height, int frames, bool transparent)
{
    // Entries live until the process ends, so the returned reference stays valid. A failed attempt
    // is kept as well: later calls with the same arguments get the same entry with no checksums.
    static std::map<std::tuple<int, int, int, bool>, std::unique_ptr<ScreenRecording>> made;
    auto& r = made[{width, height, frames, transparent}];
    if (r)
        return *r;
    r = std::make_unique<ScreenRecording>();
    QFile script(QStringLiteral(ANIGIF_TEST_SOURCE_DIR "/pillow.py"));
    const QByteArray code = script.open(QIODevice::ReadOnly) ? script.readAll() : QByteArray();
    // The eight hex digits of this value end the file name, so recordings by different scripts do
    // not share a file.
    const uLong version = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(code.constData()), uInt(code.size()));
    const QString path = QStringLiteral(ANIGIF_RECORDING_DIR "/rec-%1x%2x%3%4-%5.gif")
                             .arg(width)
                             .arg(height)
                             .arg(frames)
                             .arg(transparent ? QStringLiteral("-t") : QString())
                             .arg(qulonglong(version), 8, 16, QLatin1Char('0'));
    r->path = path.toStdString();
    r->width = width;
    r->height = height;
    r->frames = frames;
    r->transparent = transparent;
    // Enough frames read to see the later ones repeat.
    const int read = std::min(frames, 14);
    QStringList args{QString::number(width), QString::number(height), QString::number(frames), QString::number(read)};
    if (transparent)
        args << QStringLiteral("transparent");
    std::istringstream said(cachedRecording(path, args).toStdString());
    std::string word;
    // The output starts with the word distinct and its count. If that is malformed, the entry goes
    // back without checksums.
    if (!(said >> word >> r->distinct) || word != "distinct" || r->distinct <= 0)
        return *r;
    int n = 0;
    uint32_t crc = 0;
    // Each following pair is a number and a checksum. The number is read only to step over it, so
    // pillowCrc keeps the order of the output.
    while (said >> n >> crc)
        r->pillowCrc.push_back(crc);
    return *r;
}

// For an opaque recording a see-through pixel inverts the checksum, which then cannot equal the
// one its colours alone would give.
uint32_t ScreenRecording::crcOf(const uint32_t* argb, size_t stride) const
{
    if (transparent)
        return crc32Rgba(argb, stride, width, height);
    bool opaque = false;
    const uint32_t crc = crc32Rgb(argb, stride, width, height, opaque);
    return opaque ? crc : ~crc;   // a pixel that should not be see-through is a wrong picture
}

uint32_t crc32Rgba(const uint32_t* argb, size_t stride, int width, int height)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // The clamp keeps a negative width from turning into a huge size_t. The stride counts pixels,
    // not bytes, and any padding beyond the width stays out of the checksum.
    std::vector<Bytef> row(size_t(std::max(width, 0)) * 4);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = argb + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // A GIF's pixels are opaque or see-through: premultiplied is straight.
            const uint32_t p = in[x] >> 24 ? in[x] : 0;
            // Bytes are laid out as R, G, B, A whatever the machine's byte order. A pixel with
            // alpha 0 counts as four zeros, so colour left under it makes no difference.
            row[size_t(x) * 4] = Bytef(p >> 16);
            row[size_t(x) * 4 + 1] = Bytef(p >> 8);
            row[size_t(x) * 4 + 2] = Bytef(p);
            row[size_t(x) * 4 + 3] = Bytef(p >> 24);
        }
        crc = crc32(crc, row.data(), uInt(row.size()));
    }
    return uint32_t(crc);
}

// Leaves alpha out of the checksum and reports it through opaque instead, which stays true for a
// picture without pixels.
uint32_t crc32Rgb(const uint32_t* argb, size_t stride, int width, int height, bool& opaque)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    opaque = true;
    std::vector<Bytef> row(size_t(std::max(width, 0)) * 3);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = argb + size_t(y) * stride;
        uint32_t all = 0xFF000000u;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            // The AND keeps an alpha of 0xFF only if each pixel in the row has it; a single 0xFE
            // clears a bit and makes opaque false for the rest of the picture.
            all &= p;
            row[size_t(x) * 3] = Bytef(p >> 16);
            row[size_t(x) * 3 + 1] = Bytef(p >> 8);
            row[size_t(x) * 3 + 2] = Bytef(p);
        }
        opaque = opaque && (all & 0xFF000000u) == 0xFF000000u;
        // Feeding the running value back in gives the same checksum as one call over all rows
        // joined.
        crc = crc32(crc, row.data(), uInt(row.size()));
    }
    return uint32_t(crc);
}

} // namespace giftest
