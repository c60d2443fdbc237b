// Painting a frame: palettes applied to the strip at paint time,
// transparency by a mask pass and a paint pass, and disposal on a canvas.
#include "anigif/core/AniGifEngine.h"

#include <algorithm>
#include <cstring>

namespace anigif {

bool AniGifEngine::CreateCanvas(bool withMask)
{
    canvas_ = Bitmap::Create(24, idx_.GifWidth, idx_.GifHeight);
    if (!canvas_)
        return false;
    if (withMask) {
        mask_ = Bitmap::Create(1, idx_.GifWidth, idx_.GifHeight);
        if (!mask_) {
            canvas_.reset();
            return false;
        }
        // Empty, as frame 1 finds it: black and all transparent.
        std::memset(mask_->bits(), 0xFF, mask_->byteSize());
    }
    canvasFrame_ = 0;
    return true;
}

void AniGifEngine::LoadStripColours(const uint32_t* colours, int32_t count)
{
    if (strip_ && count > 0)
        strip_->SetDIBColorTable(0, std::min(count, 256), colours);
}

bool AniGifEngine::PaintFrame(int32_t frameIndex, Dc dc)
{
    if (frameIndex <= 0 || frameIndex > FrameCount() || !strip_)
        return false;
    const bool stretch = ScaleFactorX != 1.0f || ScaleFactorY != 1.0f;
    auto scaled = [](float f, int32_t v) { return RoundHalfEven(double(f) * double(v)); };
    const FrameRecord f = Frame(frameIndex);
    if (canvas_) {
        if (frameIndex != canvasFrame_)
            AdvanceCanvas(frameIndex);
        DrawFrame(-frameIndex, dc, stretch,
                  Box{0, 0, scaled(ScaleFactorX, idx_.GifWidth), scaled(ScaleFactorY, idx_.GifHeight)});
    } else {
        DrawFrame(frameIndex, dc, stretch,
                  Box{scaled(ScaleFactorX, f.Left), scaled(ScaleFactorY, f.Top),
                      scaled(ScaleFactorX, f.Width), scaled(ScaleFactorY, f.Height)});
    }
    return true;
}

// The canvas brought to frameIndex as composed: the disposal of the frame
// it shows, then every frame up to frameIndex drawn in order, each but the
// last disposed of. After a wrap or a jump back it starts from frame 1,
// whose disposal before drawing clears it. Frames no paint reached count
// all the same, so each frame stands on the ones before it; but one that
// disposes of itself leaves only its disposal, so it is neither decoded
// nor drawn: restore-to-previous leaves the canvas as it was, and
// restore-to-background clears its rectangle.
void AniGifEngine::AdvanceCanvas(int32_t frameIndex)
{
    int32_t from = 1;
    if (canvasFrame_ >= 1 && canvasFrame_ < frameIndex) {
        DisposeCanvasFrame();
        from = canvasFrame_ + 1;
    }
    saveCanvas_.clear();
    saveMask_.clear();
    for (int32_t i = from; i <= frameIndex; ++i) {
        const FrameRecord& f = Frame(i);
        if (i < frameIndex && (f.Disposal == 2 || f.Disposal == 3)) {
            if (i == 1)
                ClearCanvas();
            if (f.Disposal == 2)
                ApplyDisposal(i, true, saveCanvas_, saveMask_);
            continue;
        }
        ApplyDisposal(i, false, saveCanvas_, saveMask_);
        DrawFrame(i, Dc(canvas_.get()), false, Box{f.Left, f.Top, f.Width, f.Height});
        canvasFrame_ = i;
        if (i < frameIndex)
            DisposeCanvasFrame();
    }
}

// The disposal of the frame the canvas shows, once it is left.
void AniGifEngine::DisposeCanvasFrame()
{
    if (canvasFrame_ >= 1 && canvasFrame_ <= FrameCount() && Frame(canvasFrame_).Disposal > 1)
        ApplyDisposal(canvasFrame_, true, saveCanvas_, saveMask_);
    saveCanvas_.clear();
    saveMask_.clear();
}

void AniGifEngine::DrawFrame(int32_t index, Dc dc, bool stretch, Box box)
{
    if (box.w <= 0 || box.h <= 0)
        return;
    box.x -= dc.originX;
    box.y -= dc.originY;
    auto blit = [&](const Bitmap& src, Box s, Rop rop) {
        dc.each([&](Bitmap& t) {
            if (stretch)
                StretchBlt(t, box, src, s, rop, true);
            else
                BitBlt(t, box, src, s.x, s.y, rop);
        });
    };
    // Onto a fresh black and white pair the passes' result is known per
    // pixel, so it can be written straight to the shown pixels.
    auto straight = [&](BlitSource mask, BlitSource paint, Box s) {
        return dc.direct && ComposeOntoFreshPair(*dc.direct, box, mask, paint, s, stretch);
    };
    if (index < 0) {
        if (!canvas_)
            return;
        Box s{0, 0, idx_.GifWidth, idx_.GifHeight};
        if (mask_) {
            if (straight({mask_.get(), mask_->colorTable().data()}, {canvas_.get(), nullptr}, s))
                return;
            blit(*mask_, s, Rop::And);
            blit(*canvas_, s, Rop::Paint);
        } else {
            if (straight({}, {canvas_.get(), nullptr}, s))
                return;
            blit(*canvas_, s, Rop::Copy);
        }
        return;
    }
    if (!EnsureBand(index))
        return;
    const FrameRecord& f = Frame(index);
    Box s{f.BlockStart, 0, f.Width, f.Height};
    const int32_t c = ColourCount(f.PaletteSlot);
    if (f.TransparentFlag == 1) {
        // The transparent entry is loaded whatever the table's size: an
        // index past a short table is transparent too.
        const int32_t ct = std::max<int32_t>(c, f.TransparentIndex + 1);
        if (maskColorTable_.size() != 256)
            maskColorTable_.assign(256, 0);
        maskColorTable_[f.TransparentIndex] = 0xFFFFFF;
        LoadStripColours(maskColorTable_.data(), ct);
        maskColorTable_[f.TransparentIndex] = 0;
        uint32_t maskTable[256] = {};
        const auto& loaded = strip_->colorTable();
        std::copy_n(loaded.begin(), std::min<size_t>(loaded.size(), 256), maskTable);

        uint32_t pal[256];
        std::memcpy(pal, SlotColours(f.PaletteSlot), sizeof pal);
        pal[f.TransparentIndex] = 0;
        LoadStripColours(pal, ct);
        stripPaletteSlot_ = f.PaletteSlot;
        if (straight({strip_.get(), maskTable}, {strip_.get(), strip_->colorTable().data()}, s))
            return;
        // Unscaled onto 24 bits (the canvas), both passes in one.
        bool fused = !stretch;
        dc.each([&](Bitmap& t) { fused = fused && t.bpp() == 24 && &t != strip_.get(); });
        if (fused) {
            uint32_t paintTable[256] = {};
            std::copy_n(loaded.begin(), std::min<size_t>(loaded.size(), 256), paintTable);
            dc.each([&](Bitmap& t) { BitBltMaskPaint(t, box, *strip_, s.x, s.y, maskTable, paintTable); });
            return;
        }
        // The two passes, each with its own colours.
        strip_->SetDIBColorTable(0, 256, maskTable);
        blit(*strip_, s, Rop::And);
        LoadStripColours(pal, ct);
        blit(*strip_, s, Rop::Paint);
    } else {
        if (f.PaletteSlot != stripPaletteSlot_) {
            LoadStripColours(SlotColours(f.PaletteSlot), c);
            stripPaletteSlot_ = f.PaletteSlot;
        }
        if (straight({}, {strip_.get(), strip_->colorTable().data()}, s))
            return;
        blit(*strip_, s, Rop::Copy);
    }
}

// Empty, as frame 1 finds it: black and all transparent.
void AniGifEngine::ClearCanvas()
{
    std::memset(canvas_->bits(), 0, canvas_->byteSize());
    if (mask_)
        std::memset(mask_->bits(), 0xFF, mask_->byteSize());
}

void AniGifEngine::ApplyDisposal(int32_t frameIndex, bool afterDraw, std::vector<uint8_t>& saveCanvas,
                                 std::vector<uint8_t>& saveMask)
{
    if (!canvas_)
        return;
    const FrameRecord& f = Frame(frameIndex);
    // Only rows and columns inside the extent are saved and restored.
    const int32_t x0 = std::clamp(f.Left, 0, idx_.GifWidth);
    const int32_t x1 = std::clamp(f.Left + f.Width, x0, idx_.GifWidth);
    const int32_t y0 = std::clamp(f.Top, 0, idx_.GifHeight);
    const int32_t y1 = std::clamp(f.Top + f.Height, y0, idx_.GifHeight);
    const bool empty = f.Width <= 0 || f.Height <= 0 || x0 >= x1 || y0 >= y1;
    const size_t cBytes = size_t(x1 - x0) * 3;
    const size_t mFirst = size_t(x0 / 8);
    const size_t mBytes = empty ? 0 : size_t((x1 - 1) / 8) - mFirst + 1;

    if (!afterDraw) {
        if (frameIndex == 1)
            ClearCanvas();
        if (empty)
            return;
        if (f.Disposal == 3) {
            saveCanvas.resize(cBytes * size_t(y1 - y0));
            if (mask_)
                saveMask.resize(mBytes * size_t(y1 - y0));
            for (int32_t y = y0; y < y1; ++y) {
                std::memcpy(saveCanvas.data() + cBytes * size_t(y - y0), canvas_->row(y) + 3 * size_t(x0), cBytes);
                if (mask_)
                    std::memcpy(saveMask.data() + mBytes * size_t(y - y0), mask_->row(y) + mFirst, mBytes);
            }
        }
        if (mask_ && EnsureBand(frameIndex)) {
            const int32_t c = ColourCount(f.PaletteSlot);
            if (maskColorTable_.size() != 256)
                maskColorTable_.assign(256, 0);
            Box box{f.Left, f.Top, f.Width, f.Height};
            if (f.TransparentFlag == 1) {
                maskColorTable_[f.TransparentIndex] = 0xFFFFFF;
                LoadStripColours(maskColorTable_.data(), std::max<int32_t>(c, f.TransparentIndex + 1));
                maskColorTable_[f.TransparentIndex] = 0;
                BitBlt(*mask_, box, *strip_, f.BlockStart, 0, Rop::And);
            } else {
                LoadStripColours(maskColorTable_.data(), c);
                BitBlt(*mask_, box, *strip_, f.BlockStart, 0, Rop::Copy);
            }
            stripPaletteSlot_ = -1;
        }
        return;
    }
    if (empty)
        return;
    if (f.Disposal == 2) {
        Box box{x0, y0, x1 - x0, y1 - y0};
        FillRect(*canvas_, box, false);
        if (mask_)
            FillRect(*mask_, box, true);
    } else if (f.Disposal == 3 && saveCanvas.size() == cBytes * size_t(y1 - y0)) {
        for (int32_t y = y0; y < y1; ++y) {
            std::memcpy(canvas_->row(y) + 3 * size_t(x0), saveCanvas.data() + cBytes * size_t(y - y0), cBytes);
            if (mask_ && saveMask.size() == mBytes * size_t(y1 - y0))
                std::memcpy(mask_->row(y) + mFirst, saveMask.data() + mBytes * size_t(y - y0), mBytes);
        }
    }
}

} // namespace anigif
