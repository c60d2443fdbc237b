// The frame strip: every frame decoded once into one 8-bit bitmap of colour
// indices, each rewritten as a one-image GIF with an identity palette.
#include "anigif/core/AniGifEngine.h"

#include <algorithm>
#include <cstring>

namespace anigif {

namespace {

constexpr size_t kGifHeadSize = 781;   // header, screen, 256-entry table

void identityPalette(uint8_t* out)
{
    for (int i = 0; i < 256; ++i) {
        out[3 * i] = 0;
        out[3 * i + 1] = 0;
        out[3 * i + 2] = uint8_t(i);
    }
}

std::vector<uint32_t> identityTable()
{
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i)
        t[i] = i;   // blue i
    return t;
}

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
            auto t = identityTable();
            strip_->SetDIBColorTable(0, 256, t.data());
        }
        if (!stripOnlyFirst_)
            BuildFrames(2, n);
        FinishBuild(startAfter);
        return true;
    }
    if (n <= 0 || idx_.FrameBlocks.size() < size_t(n))
        return false;

    // Survey, in 64 bits: the strip is as wide as all frames together.
    int64_t stripW = 0, stripH = 0, maxL = 0;
    bool anyTransparent = false, allDispose2 = true, needMask = false;
    for (int32_t i = 1; i <= n; ++i) {
        const FrameRecord& f = Frame(i);
        stripW += f.Width;
        stripH = std::max<int64_t>(stripH, f.Height);
        anyTransparent = anyTransparent || f.TransparentFlag == 1;
        maxL = std::max(maxL, clippedLength(idx_.FrameBlocks[size_t(i - 1)], GifBuffer.size()));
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

    // An empty extent or a bitmap over the caps fails the load, as a failed
    // bitmap creation would.
    if (idx_.GifWidth <= 0 || idx_.GifHeight <= 0)
        return false;
    if (canvas && !BitmapSizeAllowed(24, idx_.GifWidth, idx_.GifHeight))
        return false;
    if (!BitmapSizeAllowed(8, stripW, stripH))
        return false;
    if (canvas && !CreateCanvas(withMask))
        return false;
    strip_ = Bitmap::Create(8, int32_t(stripW), int32_t(stripH));
    if (!strip_)
        return false;
    auto t = identityTable();
    strip_->SetDIBColorTable(0, 256, t.data());
    if (anyTransparent || withMask)
        maskColorTable_.assign(256, 0);

    singleFrameGif_.assign(size_t(maxL) + 790, 0);
    std::memcpy(singleFrameGif_.data(), GifBuffer.data(), 13);
    identityPalette(singleFrameGif_.data() + 13);
    singleFrameGif_[10] |= 0x87;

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
    uint8_t identity[768];
    identityPalette(identity);
    uint8_t* sfg = singleFrameGif_.data();
    const size_t sfgSize = singleFrameGif_.size();
    const size_t bufSize = GifBuffer.size();
    for (int32_t i = from; i <= to; ++i) {
        FrameRecord& f = FrameRef(i);
        const FrameBlock& blk = idx_.FrameBlocks[size_t(i - 1)];
        size_t p = kGifHeadSize;
        if (f.BlockStart != blk.BlockPos) {
            // The graphic control extension, with transparency switched off.
            size_t at = size_t(f.BlockStart - 1);
            for (size_t k = 0; k < 8; ++k)
                sfg[p + k] = at + k < bufSize ? GifBuffer[at + k] : 0;
            sfg[p + 3] &= 0xFE;
            p += 8;
        }
        size_t len = size_t(clippedLength(blk, bufSize));
        if (p + len + 1 > sfgSize)
            len = sfgSize - p - 1;
        std::memcpy(sfg + p, GifBuffer.data() + (blk.BlockPos - 1), len);
        if (len >= 10) {
            std::memset(sfg + p + 1, 0, 4);
            std::memcpy(sfg + 6, sfg + p + 5, 4);
            if (f.PaletteSlot != 0) {
                size_t k = size_t(1) << ((sfg[p + 9] & 7) + 1);
                std::memcpy(sfg + p + 10, identity, std::min(3 * k, len - 10));
            }
        }
        p += len;
        sfg[p] = 0x3B;
        if (i == 1) {
            f.BlockStart = 0;
        } else {
            const FrameRecord& prev = Frame(i - 1);
            f.BlockStart = prev.BlockStart + prev.Width;
        }
        if (f.Width <= 0 || f.Height <= 0 || len < 10)
            continue;
        auto pic = PictureFromBytes(sfg, p + 1);
        if (pic)
            pic->Render(*strip_, Box{f.BlockStart, 0, f.Width, f.Height});
    }
}

void AniGifEngine::FinishBuild(bool startAfter)
{
    singleFrameGif_.clear();
    singleFrameGif_.shrink_to_fit();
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
