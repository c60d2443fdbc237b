#pragma once
// The animated picture control without its window: the instance state, the
// load step, the frame strip, painting with transparency and disposal,
// mirroring and stretching, and the frame timer's state machine. The window
// side (a widget) supplies a Host for the timer, repaints and its size.

#include "anigif/core/FrameDecoder.h"
#include "anigif/core/GifDecoder.h"
#include "anigif/core/GifReader.h"
#include "anigif/core/Raster.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace anigif {

// GIF bytes past this are not read by any loader: a load holds them within
// the same budget as all else.
constexpr int64_t kMaxGifFileBytes = kMaxBitmapBytes;
// What a load says of GIF bytes of that size, too large to be read.
std::string GifFileTooLarge(int64_t bytes);

class AniGifEngine {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool UserMode() const { return true; }
        // The control's inner size in pixels.
        virtual void InnerSize(int32_t& w, int32_t& h) const { w = 0; h = 0; }
        // Immediate repaint: calls PaintStep before it returns (or not at
        // all while the control cannot be drawn).
        virtual void Refresh() {}
        // A repaint some time later.
        virtual void RequestRepaint() {}
        // The instance's one-shot timer: arm for ms, or kill.
        virtual bool SetTimer(int32_t ms) { (void)ms; return true; }
        virtual void KillTimer() {}
        virtual void ResizeTo(int32_t w, int32_t h) { (void)w; (void)h; }
        virtual void RaiseLoopsEnded() {}
        virtual void RaiseReportOver(int32_t frame) { (void)frame; }
        // Bytes of the surfaces the host paints a GIF of that extent on, as
        // part of the load's budget.
        virtual int64_t SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const
        {
            (void)gifWidth;
            (void)gifHeight;
            return 0;
        }
    };

    // clearsAfterLastFrame: the variant that plays a GIF once and then
    // clears itself, and raises no LoopsEnded.
    explicit AniGifEngine(Host& host, bool clearsAfterLastFrame = false);
    ~AniGifEngine();

    // --- loading (GIF reader side) ---
    std::vector<uint8_t> GifBuffer;
    int32_t LoadGIFBuffer();
    void ClearGIF();
    // Why the last load shows less than the whole GIF (its first frame
    // only, or nothing); empty when it shows every frame it found.
    const std::string& LoadReport() const { return loadReport_; }
    // A loader that did not take the bytes it was given says why; the
    // report keeps it while the control shows nothing of another load.
    void NoteUnread(std::string why)
    {
        if (CurrentFrame == 0)
            loadReport_ = std::move(why);
    }
    // Frames held decoded in the strip up to this many bytes; a larger
    // animation keeps its GIF bytes and decodes each frame as it is painted.
    static constexpr int64_t kStripBytes = 64LL * 1024 * 1024;
    int64_t StripLimit = kStripBytes;
    bool FramesOnDemand() const { return onDemand_; }
    // What the load holds by its own count: frames, decoder, canvas and
    // mask, the host's surfaces.
    int64_t HeldBytes() const { return heldBytes_; }

    // --- properties ---
    int16_t MinFrameDelay = 50;
    int64_t LoopsDone = 0;      // wide, so a leftover count cannot overflow
    int32_t Action = 0;
    int32_t Stretch = 1;
    int32_t CurrentFrame = 0;
    int32_t DelayAnimation = 1;
    int32_t Mirrored = 0;
    int32_t loops = 0;
    int32_t FrameTotal = 0;
    float ScaleFactorX = 0.0f, ScaleFactorY = 0.0f;

    int32_t GifWidth() const { return idx_.GifWidth; }
    int32_t GifHeight() const { return idx_.GifHeight; }
    int32_t FrameCount() const { return int32_t(idx_.Frames.size()); }
    const FrameRecord& Frame(int32_t i) const { return idx_.Frames[size_t(i - 1)]; }
    const GifIndex& Index() const { return idx_; }

    // The Action state machine (set side).
    void SetAction(int32_t act);
    bool SetStretch(int32_t mode);    // false when ignored
    bool SetMirrored(int32_t mode);   // false when ignored (no change)
    // The Resize handler: fit the control to the GIF.
    void OnResize();

    // --- timer ---
    bool StartStopAnimation(int32_t mode);
    // The instance's timer went off.
    void OnTimer();

    // --- painting ---
    // The paint handler: paints CurrentFrame, then the last-frame rule.
    void PaintStep(Dc dc);
    // The last-frame rule alone, for a paint made of several PaintFrame
    // calls (one per band of the control).
    void AfterPaint();
    // A repaint of the frame last painted shows the same picture: the
    // canvas keeps it, and its disposal waits until another frame is painted.
    bool PaintFrame(int32_t frameIndex, Dc dc);
    // Frame strip and canvas, for inspection.
    const Bitmap* FrameStrip() const { return strip_.get(); }
    const Bitmap* Canvas() const { return canvas_.get(); }
    const Bitmap* Mask() const { return mask_.get(); }
    int32_t StripPaletteSlot() const { return stripPaletteSlot_; }
    bool BuildPending() const { return buildPending_; }

    // --- geometry ---
    void MirrorFrames(int32_t newMode, bool firstOnly, bool withCanvas);
    void ComputeStretch(int32_t& width, int32_t& height);

    // --- encoder ---
    // The current frame as a one-image GIF picture; null for none.
    std::shared_ptr<Picture> EncodeFrameAsGIF(int32_t frame) const;

    static constexpr int32_t kFirstFrameMirrored = 32;

private:
    bool BuildFrameStrip(bool firstPass, bool startAfter = true);
    void BuildFrames(int32_t from, int32_t to);
    void FinishBuild(bool startAfter);
    bool CreateCanvas(bool withMask);
    void DrawFrame(int32_t index, Dc dc, bool stretch, Box box);
    void AdvanceCanvas(int32_t frameIndex);
    void DisposeCanvasFrame();
    void ClearCanvas();
    // On demand: the frame's indices into the strip's one band; false
    // when they cannot be had.
    bool EnsureBand(int32_t frame) const;
    bool DecodeBand(int32_t frame) const;
    bool FailLoad(std::string why);
    void ApplyDisposal(int32_t frameIndex, bool afterDraw, std::vector<uint8_t>& saveCanvas,
                       std::vector<uint8_t>& saveMask);
    void LoadStripColours(const uint32_t* colours, int32_t count);
    void OnFrameTimer();
    void OnDelayedLoadTimer();
    FrameRecord& FrameRef(int32_t i) { return idx_.Frames[size_t(i - 1)]; }
    int32_t ColourCount(int32_t slot) const;
    const uint32_t* SlotColours(int32_t slot) const;

    Host& host_;
    bool clearsAfterLastFrame_;
    GifIndex idx_;
    bool stripOnlyFirst_ = false;
    std::unique_ptr<Bitmap> strip_, canvas_, mask_;
    std::vector<uint32_t> maskColorTable_;
    int32_t stripPaletteSlot_ = -1;
    int32_t timerMode_ = 0;       // 1 frame timer, 2 delayed build
    bool buildPending_ = false;
    uint64_t generation_ = 0;     // bumped by every clear
    int32_t canvasFrame_ = 0;     // the frame the canvas shows, its disposal still to come; 0 for none
    std::vector<uint8_t> saveCanvas_, saveMask_;   // under canvasFrame_, for its restore-previous
    bool onDemand_ = false;
    std::vector<uint8_t> source_;    // the GIF bytes frames are decoded from on demand
    mutable std::unique_ptr<FrameDecoder> bandDecoder_;   // made at the first such decode
    mutable int32_t bandFrame_ = 0;  // the frame the band holds; 0 for none
    mutable int32_t bandMirror_ = 0; // the mirror mode its pixels are in
    mutable int32_t bandRows_ = 0, bandCols_ = 0;   // the part of the band written
    std::string loadReport_;
    int64_t heldBytes_ = 0;
};

// Banker's rounding of a double to a whole number.
int32_t RoundHalfEven(double v);

} // namespace anigif
