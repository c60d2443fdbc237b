// Mirroring the built frames in place, and the stretch modes' scale factors.
#include "anigif/core/AniGifEngine.h"

#include <algorithm>

namespace anigif {

// Bit 0 of the mode mirrors left to right, bit 1 top to bottom. Records and stored pixels must
// change together, or a frame would be drawn in the wrong place. Only the flag bit of Mirrored
// changes here; newMode is not stored in it.
void AniGifEngine::MirrorFrames(int32_t newMode, bool firstOnly, bool withCanvas)
{
    int32_t first = 1;
    // The flag means frame 1 is already turned, so the loop skips it. It has to come off before
    // Mirrored is compared with the plain mode.
    if (Mirrored & kFirstFrameMirrored) {
        Mirrored &= ~kFirstFrameMirrored;
        first = 2;
    }
    if (Mirrored == newMode)
        return;
    // Going from mode 1 to mode 3 gives 2, so only the vertical flip is done.
    const int32_t diff = Mirrored ^ newMode;
    const bool flipX = diff & 1, flipY = diff & 2;
    const int32_t last = firstOnly ? 1 : FrameCount();
    for (int32_t i = first; i <= last; ++i) {
        FrameRecord& f = FrameRef(i);
        // In an extent of 100, a frame 30 wide at 10 moves to 60; the same step again returns it
        // to 10.
        if (flipX)
            f.Left = idx_.GifWidth - f.Width - f.Left;
        if (flipY)
            f.Top = idx_.GifHeight - f.Height - f.Top;
        // The full strip has each frame at its own column. On demand it holds one band at column
        // 0, so the other frames change only their records.
        if (strip_ && !onDemand_) {
            FlipInPlace(*strip_, Box{f.BlockStart, 0, f.Width, f.Height}, flipX, flipY);
        } else if (strip_ && bandFrame_ == i) {
            FlipInPlace(*strip_, Box{0, 0, f.Width, f.Height}, flipX, flipY);
            bandMirror_ ^= diff;
            bandRows_ = std::min(f.Height, strip_->height());
            bandCols_ = std::min(f.Width, strip_->width());
        }
    }
    if (!withCanvas || !canvas_)
        return;
    // Rows saved for a restore-previous still to come lie where the frame
    // was: the canvas is composed again, in the new mode, at the next paint.
    if (canvasFrame_ >= 1 && canvasFrame_ <= FrameCount() && Frame(canvasFrame_).Disposal == 3) {
        canvasFrame_ = 0;
        saveCanvas_.clear();
        saveMask_.clear();
    }
    Box all{0, 0, idx_.GifWidth, idx_.GifHeight};
    FlipInPlace(*canvas_, all, flipX, flipY);
    if (mask_)
        FlipInPlace(*mask_, all, flipX, flipY);
}

void AniGifEngine::ComputeStretch(int32_t& width, int32_t& height)
{
    if (CurrentFrame == 0)
        return;
    const int32_t ew = idx_.GifWidth, eh = std::abs(idx_.GifHeight);
    switch (Stretch) {
    case 0:
        ScaleFactorX = ScaleFactorY = 1.0f;
        width = std::min(width, ew);
        height = std::min(height, eh);
        return;
    case 4:
        width = ew;
        height = eh;
        ScaleFactorX = ScaleFactorY = 1.0f;
        return;
    default:
        break;
    }
    if (ew <= 0 || eh <= 0)
        return;   // an empty extent never loads; nothing to divide by
    // Extent 200 x 100 in a box of 100 x 100 gives 0.5 and 1.0; modes 1 and 3 then use 0.5 for
    // both and return 100 x 50.
    ScaleFactorX = float(double(width) / double(ew));
    ScaleFactorY = float(double(height) / double(eh));
    if (Stretch == 1) {
        ScaleFactorX = ScaleFactorY = std::min(ScaleFactorX, ScaleFactorY);
    } else if (Stretch == 3) {
        // This mode never enlarges: if just one factor exceeds 1, the smaller one already fits.
        if (ScaleFactorX > 1.0f && ScaleFactorY > 1.0f)
            ScaleFactorX = ScaleFactorY = 1.0f;
        else
            ScaleFactorX = ScaleFactorY = std::min(ScaleFactorX, ScaleFactorY);
    }
    if (Stretch == 1 || Stretch == 3) {
        width = RoundHalfEven(double(ScaleFactorX) * double(ew));
        height = RoundHalfEven(double(ScaleFactorY) * double(eh));
    }
}

} // namespace anigif
