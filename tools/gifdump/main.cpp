// gifdump: shows what the animated picture control makes of a GIF file:
// the frame records, the loop count and the extent, and with --png DIR every
// composited frame as DIR/<n>.png (1-based). It exits nonzero when it cannot
// write every frame the file holds as the control composes it.
#include "anigif/core/Composite.h"
#include "anigif/core/GifReader.h"

#include <QRgb>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: gifdump FILE.gif [--png DIR] [--mirror 0-3]\n");
    return 2;
}

// A PNG of 8-bit RGBA written row by row as the bands are painted, so no
// frame needs a second picture to be saved from.
class PngWriter {
public:
    PngWriter(const std::string& path, int32_t width, int32_t height) : out_(path, std::ios::binary), width_(width)
    {
        static const unsigned char sig[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
        out_.write(reinterpret_cast<const char*>(sig), 8);
        unsigned char ihdr[13] = {};
        be32(ihdr, uint32_t(width));
        be32(ihdr + 4, uint32_t(height));
        ihdr[8] = 8;   // bits per channel
        ihdr[9] = 6;   // RGBA
        chunk("IHDR", ihdr, 13);
        ok_ = deflateInit(&z_, 6) == Z_OK;
        row_.resize(1 + 4 * size_t(width));
    }
    ~PngWriter()
    {
        if (ok_)
            deflateEnd(&z_);
    }
    // Rows of premultiplied 0xAARRGGBB pixels, top first.
    void rows(const uint32_t* argb, int32_t count)
    {
        for (int32_t y = 0; y < count && ok_; ++y) {
            const uint32_t* in = argb + size_t(y) * size_t(width_);
            row_[0] = 0;   // no filter
            for (int32_t x = 0; x < width_; ++x) {
                const QRgb p = qUnpremultiply(in[x]);
                unsigned char* o = row_.data() + 1 + 4 * size_t(x);
                o[0] = uchar(qRed(p));
                o[1] = uchar(qGreen(p));
                o[2] = uchar(qBlue(p));
                o[3] = uchar(qAlpha(p));
            }
            compress(row_.data(), row_.size(), Z_NO_FLUSH);
        }
    }
    bool finish()
    {
        if (!ok_)
            return false;
        compress(nullptr, 0, Z_FINISH);
        chunk("IEND", nullptr, 0);
        out_.flush();
        return ok_ && bool(out_);
    }

private:
    static void be32(unsigned char* p, uint32_t v)
    {
        p[0] = uchar(v >> 24), p[1] = uchar(v >> 16), p[2] = uchar(v >> 8), p[3] = uchar(v);
    }
    void chunk(const char* type, const unsigned char* data, size_t n)
    {
        unsigned char head[8];
        be32(head, uint32_t(n));
        std::copy(type, type + 4, head + 4);
        uLong crc = crc32(0L, head + 4, 4);
        if (n)
            crc = crc32(crc, data, uInt(n));
        unsigned char tail[4];
        be32(tail, uint32_t(crc));
        out_.write(reinterpret_cast<const char*>(head), 8);
        if (n)
            out_.write(reinterpret_cast<const char*>(data), std::streamsize(n));
        out_.write(reinterpret_cast<const char*>(tail), 4);
        ok_ = ok_ && bool(out_);
    }
    void compress(const unsigned char* data, size_t n, int flush)
    {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = uInt(n);
        do {
            z_.next_out = buf_;
            z_.avail_out = sizeof buf_;
            const int r = deflate(&z_, flush);
            if (r == Z_STREAM_ERROR) {
                ok_ = false;
                return;
            }
            if (const size_t made = sizeof buf_ - z_.avail_out)
                chunk("IDAT", buf_, made);
        } while (z_.avail_out == 0 || (flush == Z_FINISH && z_.avail_in > 0));
    }

    std::ofstream out_;
    int32_t width_;
    z_stream z_{};
    bool ok_ = false;
    std::vector<unsigned char> row_;
    unsigned char buf_[1 << 16];
};

} // namespace

int main(int argc, char** argv)
{
    std::string file, pngDir;
    int mirror = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--png" && i + 1 < argc)
            pngDir = argv[++i];
        else if (a == "--mirror" && i + 1 < argc)
            mirror = std::atoi(argv[++i]) & 3;
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return usage();
    }
    if (file.empty())
        return usage();
    // The size first, as the control's loaders check it: a file past what
    // a load may hold is not read at all.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", file.c_str());
        return 1;
    }
    if (size > uint64_t(anigif::kMaxGifFileBytes)) {
        std::fprintf(stderr, "gifdump: %s: %s\n", file.c_str(), anigif::GifFileTooLarge(int64_t(size)).c_str());
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", file.c_str());
        return 1;
    }
    in.close();

    anigif::GifIndex idx;
    int n = anigif::ParseGIFBlocks(bytes, idx);
    std::printf("frames %d\nloops %d\nextent %d x %d\n", n, idx.loops, idx.GifWidth, idx.GifHeight);
    for (int i = 0; i < n; ++i) {
        const auto& f = idx.Frames[size_t(i)];
        std::printf("frame %d: left %d top %d width %d height %d delay %d disposal %d transparent %d index %d palette %d\n",
                    i + 1, f.Left, f.Top, f.Width, f.Height, f.Delay, f.Disposal, f.TransparentFlag,
                    f.TransparentIndex, f.PaletteSlot);
    }
    idx = anigif::GifIndex();
    if (pngDir.empty())
        return n > 0 ? 0 : 1;

    std::filesystem::create_directories(pngDir, ec);
    // Painted as a control of the GIF's size paints it, and each frame
    // written as its bands are painted: one frame in memory at a time.
    anigif::ComposeOptions options{mirror};
    options.wholePicture = false;
    anigif::HeadlessPainter painter(std::move(bytes), options);
    if (!painter.loaded()) {
        std::fprintf(stderr, "gifdump: the control does not load %s: %s\n", file.c_str(), painter.report().c_str());
        return 1;
    }
    const int32_t frames = painter.engine().FrameCount();
    for (int32_t i = 1; i <= frames; ++i) {
        const std::string path = (std::filesystem::path(pngDir) / (std::to_string(i) + ".png")).string();
        PngWriter png(path, painter.width(), painter.height());
        painter.paint(i, [&](int32_t, int32_t rows, const uint32_t* argb) { png.rows(argb, rows); });
        if (!png.finish()) {
            std::fprintf(stderr, "gifdump: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("wrote %d frames to %s\n", frames, pngDir.c_str());
    if (!painter.report().empty() || frames != n) {
        std::fprintf(stderr, "gifdump: %s: %s\n", file.c_str(),
                     painter.report().empty() ? "not every frame written" : painter.report().c_str());
        return 1;
    }
    return 0;
}
