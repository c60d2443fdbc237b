// The frame strip: every frame decoded once into one 8-bit bitmap of colour
// indices, side by side, under an identity colour table.
#include "anigif/core/AniGifEngine.h"

#include "anigif/core/FrameDecoder.h"

#include <algorithm>

namespace anigif {

namespace {

// Colour i is blue i, so a strip pixel's colour is its index.
struct IdentityTable {
    uint32_t c[256];
    constexpr IdentityTable() : c()
    {
        for (uint32_t i = 0; i < 256; ++i)
            c[i] = i;
    }
};
constexpr IdentityTable kIdentity;

// Bytes of a frame's image block that lie inside the buffer.
int64_t clippedLength(const FrameBlock& b, size_t bufSize)
{
    int64_t avail = int64_t(bufSize) - (int64_t(b.BlockPos) - 1);
    return std::clamp<int64_t>(b.BlockLength, 0, std::max<int64_t>(avail, 0));
}

} // namespace

bool AniGifEngine::BuildFrameStrip(bool firstPass, bool startAfter)
{
    const int32_t n = FrameCount();
    if (!firstPass) {
        if (!strip_)
            return false;
        if (n > 1) {
            strip_->SetDIBColorTable(0, 256, kIdentity.c);
        }
        if (!stripOnlyFirst_)
            BuildFrames(2, n);
        FinishBuild(startAfter);
        return true;
    }
    if (n <= 0 || idx_.FrameBlocks.size() < size_t(n))
        return false;

    // Survey, in 64 bits: the strip is as wide as all frames together.
    int64_t stripW = 0, stripH = 0;
    bool anyTransparent = false, allDispose2 = true, needMask = false;
    for (int32_t i = 1; i <= n; ++i) {
        const FrameRecord& f = Frame(i);
        stripW += f.Width;
        stripH = std::max<int64_t>(stripH, f.Height);
        anyTransparent = anyTransparent || f.TransparentFlag == 1;
        if (f.Disposal != 2)
            allDispose2 = false;
        if (f.Disposal == 2 || f.Disposal == 3)
            needMask = true;
    }
    const FrameRecord& f1 = Frame(1);
    const bool design = !host_.UserMode();
    bool canvas = false, withMask = false;
    stripOnlyFirst_ = design || n == 1;
    if (stripOnlyFirst_) {
        stripW = f1.Width;
        stripH = f1.Height;
    } else if (allDispose2) {
    } else if (needMask || f1.TransparentFlag == 1 ||
               (anyTransparent && (f1.Height != idx_.GifHeight || f1.Width != idx_.GifWidth))) {
        canvas = withMask = true;
    } else {
        canvas = true;
    }

    // An empty extent, or a strip that with the decoder's buffer and the
    // host's surfaces does not fit the load's budget, fails the load, as a
    // failed bitmap creation would. A canvas that does not fit as well is
    // left out: its frames are painted straight from the strip.
    if (idx_.GifWidth <= 0 || idx_.GifHeight <= 0)
        return false;
    if (!BitmapSizeAllowed(8, stripW, stripH))
        return false;
    int64_t decodeBytes = 0;   // the largest frame's indices in file order
    for (int32_t i = 1; i <= (stripOnlyFirst_ ? 1 : n); ++i)
        decodeBytes = std::max<int64_t>(decodeBytes, int64_t(Frame(i).Width) * std::max(Frame(i).Height, 0));
    const int64_t surfaces = std::max<int64_t>(host_.SurfaceBytes(idx_.GifWidth, idx_.GifHeight), 0);
    const int64_t held = BitmapBytes(8, stripW, stripH) + decodeBytes + int64_t(LzwDecoder::kSlack) + surfaces;
    if (surfaces > kMaxBitmapBytes || held > kMaxBitmapBytes)
        return false;
    if (canvas) {
        const int64_t c = BitmapBytes(24, idx_.GifWidth, idx_.GifHeight);
        const int64_t m = withMask ? BitmapBytes(1, idx_.GifWidth, idx_.GifHeight) : 0;
        if (c < 0 || m < 0 || held + c + m > kMaxBitmapBytes || !CreateCanvas(withMask))
            canvas = withMask = false;
    }
    strip_ = Bitmap::Create(8, int32_t(stripW), int32_t(stripH));
    if (!strip_)
        return false;
    strip_->SetDIBColorTable(0, 256, kIdentity.c);
    if (anyTransparent || withMask)
        maskColorTable_.assign(256, 0);

    BuildFrames(1, 1);
    CurrentFrame = 1;
    int32_t w = 0, h = 0;
    host_.InnerSize(w, h);
    ComputeStretch(w, h);

    if (design) {
        FinishBuild(startAfter);
        return true;
    }
    if (DelayAnimation == 0)
        return BuildFrameStrip(false, startAfter);
    if (n == 1) {
        FinishBuild(startAfter);
        return true;
    }
    MirrorFrames(0, true, false);
    Mirrored |= kFirstFrameMirrored;
    if (!StartStopAnimation(2))
        BuildFrameStrip(false, startAfter);
    return true;
}

void AniGifEngine::BuildFrames(int32_t from, int32_t to)
{
    stripPaletteSlot_ = -1;
    if (!strip_ || idx_.FrameBlocks.size() < size_t(std::max(to, 0)))
        return;
    FrameDecoder decoder;   // its table and buffer serve every frame of the call
    const size_t bufSize = GifBuffer.size();
    for (int32_t i = from; i <= to; ++i) {
        FrameRecord& f = FrameRef(i);
        const FrameBlock& blk = idx_.FrameBlocks[size_t(i - 1)];
        // From here on BlockStart is the frame's column in the strip.
        if (i == 1) {
            f.BlockStart = 0;
        } else {
            const FrameRecord& prev = Frame(i - 1);
            f.BlockStart = prev.BlockStart + prev.Width;
        }
        const size_t len = size_t(clippedLength(blk, bufSize));
        if (f.Width <= 0 || f.Height <= 0 || len < 10)
            continue;
        decoder.decodeInto(GifBuffer.data() + (blk.BlockPos - 1), len, *strip_, f.BlockStart);
    }
}

void AniGifEngine::FinishBuild(bool startAfter)
{
    idx_.FrameBlocks.clear();
    const bool design = !host_.UserMode();
    MirrorFrames(0, design, false);
    if (design)
        return;
    GifBuffer.clear();
    if (startAfter && !(DelayAnimation & 2))
        StartStopAnimation(1);
}

} // namespace anigif
