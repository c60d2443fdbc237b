// The frame strip: every frame decoded once into one 8-bit bitmap of colour
// indices, side by side, under an identity colour table.
#include "anigif/core/AniGifEngine.h"

#include "anigif/core/FrameDecoder.h"

#include <algorithm>
#include <cstring>
#include <string>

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
    int32_t n = FrameCount();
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

    // What the load holds: the frames (decoded side by side in the strip,
    // or for a large animation its GIF bytes and one frame decoded at a
    // time), the decoder's buffer of the largest frame, the canvas and mask
    // (twice, with the rows a restore-previous saves), and the host's
    // surfaces. All of it within one budget; past it only frame 1 is shown,
    // and the load says why. A canvas is left out only where no frame needs
    // one: every frame opaque and covering the whole extent.
    if (idx_.GifWidth <= 0 || idx_.GifHeight <= 0)
        return FailLoad("no frame has pixels");
    auto decodeOf = [&](int32_t last, int64_t& bandW, int64_t& bandH) {
        int64_t bytes = 0;
        bandW = bandH = 0;
        for (int32_t i = 1; i <= last; ++i) {
            const FrameRecord& f = Frame(i);
            bytes = std::max<int64_t>(bytes, int64_t(std::max(f.Width, 0)) * std::max(f.Height, 0));
            bandW = std::max<int64_t>(bandW, f.Width);
            bandH = std::max<int64_t>(bandH, f.Height);
        }
        return bytes + int64_t(LzwDecoder::kSlack);
    };
    const int64_t surfaces = std::max<int64_t>(host_.SurfaceBytes(idx_.GifWidth, idx_.GifHeight), 0);
    if (surfaces > kMaxBitmapBytes)
        return FailLoad("the control is too large to paint");
    auto within = [](int64_t a, int64_t b) { return a >= 0 && b >= 0 && a <= kMaxBitmapBytes - b; };
    bool anyRestore = false, coversAll = true;
    for (int32_t i = 1; i <= n; ++i) {
        const FrameRecord& f = Frame(i);
        anyRestore = anyRestore || f.Disposal == 3;
        coversAll = coversAll && f.TransparentFlag == 0 && f.Left == 0 && f.Top == 0 &&
                    f.Width == idx_.GifWidth && f.Height == idx_.GifHeight;
    }
    int64_t canvasBytes = 0;
    if (canvas) {
        const int64_t c = BitmapBytes(24, idx_.GifWidth, idx_.GifHeight);
        const int64_t m = withMask ? BitmapBytes(1, idx_.GifWidth, idx_.GifHeight) : 0;
        canvasBytes = c < 0 || m < 0 || !BitmapSizeAllowed(24, idx_.GifWidth, idx_.GifHeight)
                          ? -1
                          : (c + m) * (anyRestore ? 2 : 1);
    }
    int64_t bandW = 0, bandH = 0;
    const int64_t decodeAll = decodeOf(stripOnlyFirst_ ? 1 : n, bandW, bandH);
    const int64_t stripBytes = BitmapBytes(8, stripW, stripH);
    const int64_t bandBytes = BitmapBytes(8, bandW, bandH);
    const int64_t fixed = decodeAll + surfaces;
    int64_t held = -1;
    onDemand_ = false;
    if (stripOnlyFirst_) {
        if (within(stripBytes, fixed))
            held = stripBytes + fixed;
    } else {
        // With its canvas, or without one where none is needed.
        for (int64_t cb : {canvasBytes, coversAll ? int64_t(0) : int64_t(-1)}) {
            if (held >= 0 || cb < 0)
                continue;
            if (stripBytes >= 0 && stripBytes <= StripLimit && within(stripBytes, fixed) &&
                within(stripBytes + fixed, cb)) {
                held = stripBytes + fixed + cb;
            } else {
                const int64_t source = int64_t(GifBuffer.size());
                if (BitmapSizeAllowed(8, bandW, bandH) && within(bandBytes, source) &&
                    within(bandBytes + source, fixed) && within(bandBytes + source + fixed, cb)) {
                    held = bandBytes + source + fixed + cb;
                    onDemand_ = true;
                }
            }
            if (held >= 0 && cb == 0 && canvas)
                canvas = withMask = false;
        }
    }
    if (held < 0 && !stripOnlyFirst_) {
        // Frame 1 alone, as a still.
        const int32_t all = n;
        // The least that would show them all: the frames in the strip, or
        // one band and the GIF bytes it is decoded from.
        const int64_t cb = std::max<int64_t>(canvasBytes, 0);
        int64_t need = std::max<int64_t>(bandBytes, 0) + int64_t(GifBuffer.size()) + fixed + cb;
        if (stripBytes >= 0 && stripBytes <= StripLimit)
            need = std::min(need, stripBytes + fixed + cb);
        int64_t w1 = 0, h1 = 0;
        const int64_t one = BitmapBytes(8, Frame(1).Width, Frame(1).Height);
        const int64_t fixed1 = decodeOf(1, w1, h1) + surfaces;
        if (within(one, fixed1)) {
            held = one + fixed1;
            stripOnlyFirst_ = true;
            canvas = withMask = false;
            stripW = Frame(1).Width;
            stripH = Frame(1).Height;
            idx_.Frames.resize(1);
            idx_.FrameBlocks.resize(1);
            n = 1;
            loadReport_ = "frames 2 to " + std::to_string(all) + " are not shown: " + std::to_string(all) +
                          " frames of " + std::to_string(idx_.GifWidth) + " x " + std::to_string(idx_.GifHeight) +
                          " need " + std::to_string((need + 1024 * 1024 - 1) / (1024 * 1024)) + " MB, more than the " +
                          std::to_string(kMaxBitmapBytes / (1024 * 1024)) + " MB a load may hold";
        }
    }
    if (held < 0)
        return FailLoad("not shown: its first frame needs more than the " +
                        std::to_string(kMaxBitmapBytes / (1024 * 1024)) + " MB a load may hold");
    heldBytes_ = held;
    if (canvas && !CreateCanvas(withMask))
        return FailLoad("its canvas cannot be made");
    strip_ = onDemand_ ? Bitmap::Create(8, int32_t(bandW), int32_t(bandH))
                       : Bitmap::Create(8, int32_t(stripW), int32_t(stripH));
    if (!strip_)
        return FailLoad("its frames cannot be held");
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
        // From here on BlockStart is the frame's column in the strip (the
        // one band, when frames are decoded as they are painted).
        if (i == 1 || onDemand_) {
            f.BlockStart = 0;
        } else {
            const FrameRecord& prev = Frame(i - 1);
            f.BlockStart = prev.BlockStart + prev.Width;
        }
        if (onDemand_) {
            if (i == 1)
                DecodeBand(1);
            continue;
        }
        const size_t len = size_t(clippedLength(blk, bufSize));
        if (f.Width <= 0 || f.Height <= 0 || len < 10)
            continue;
        decoder.decodeInto(GifBuffer.data() + (blk.BlockPos - 1), len, *strip_, f.BlockStart,
                           f.PaletteSlot == 0 ? size_t(ColourCount(0)) : 0, f.TransparentFlag ? f.TransparentIndex : -1);
    }
}

bool AniGifEngine::DecodeBand(int32_t frame) const
{
    bandFrame_ = 0;
    if (!strip_ || frame < 1 || frame > FrameCount() || size_t(frame) > idx_.FrameBlocks.size())
        return false;
    // The band starts as the strip would: 0 wherever the data does not reach.
    for (int32_t y = 0; y < bandRows_; ++y)
        std::memset(strip_->row(y), 0, size_t(bandCols_));
    bandRows_ = bandCols_ = 0;
    const std::vector<uint8_t>& bytes = source_.empty() ? GifBuffer : source_;
    const FrameRecord& f = Frame(frame);
    const FrameBlock& blk = idx_.FrameBlocks[size_t(frame - 1)];
    const size_t len = size_t(clippedLength(blk, bytes.size()));
    bandFrame_ = frame;
    bandMirror_ = 0;
    if (f.Width <= 0 || f.Height <= 0 || len < 10)
        return true;
    int32_t rows = 0;
    if (!bandDecoder_)
        bandDecoder_ = std::make_unique<FrameDecoder>();
    bandDecoder_->decodeInto(bytes.data() + (blk.BlockPos - 1), len, *strip_, 0,
                            f.PaletteSlot == 0 ? size_t(ColourCount(0)) : 0,
                            f.TransparentFlag ? f.TransparentIndex : -1, &rows);
    bandRows_ = std::min(rows, strip_->height());
    bandCols_ = std::min(f.Width, strip_->width());
    return true;
}

bool AniGifEngine::EnsureBand(int32_t frame) const
{
    if (!onDemand_)
        return true;
    if (bandFrame_ != frame && !DecodeBand(frame))
        return false;
    // Into the mode the frames are held in; a flip touches the whole box.
    const int32_t mode = Mirrored & 3;
    if (bandMirror_ != mode) {
        const FrameRecord& f = Frame(frame);
        const int32_t diff = bandMirror_ ^ mode;
        FlipInPlace(*strip_, Box{0, 0, f.Width, f.Height}, diff & 1, diff & 2);
        bandMirror_ = mode;
        bandRows_ = std::min(f.Height, strip_->height());
        bandCols_ = std::min(f.Width, strip_->width());
    }
    return true;
}

void AniGifEngine::FinishBuild(bool startAfter)
{
    // Frames decoded as they are painted keep their blocks and bytes.
    if (!onDemand_)
        idx_.FrameBlocks.clear();
    const bool design = !host_.UserMode();
    MirrorFrames(0, design, false);
    if (design)
        return;
    if (onDemand_)
        source_ = std::move(GifBuffer);
    GifBuffer.clear();
    if (startAfter && !(DelayAnimation & 2))
        StartStopAnimation(1);
}

} // namespace anigif
