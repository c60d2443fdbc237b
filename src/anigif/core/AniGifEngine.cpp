// Load, clear, the Action state machine and the frame timer.
#include "anigif/core/AniGifEngine.h"

#include <algorithm>
#include <cmath>

namespace anigif {

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Results outside int32_t are
// pinned to its limits, because converting them directly would be undefined.
int32_t RoundHalfEven(double v)
{
    double r = std::nearbyint(v);   // the default rounding mode: ties to even
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return int32_t(r);
}

std::string GifFileTooLarge(int64_t bytes)
{
    // Rounds up to whole megabytes, so 1048577 bytes read as 2 MB and a file just over a limit
    // does not appear equal to it.
    auto mb = [](int64_t b) { return std::to_string((b + 1024 * 1024 - 1) / (1024 * 1024)); };
    return "not read: " + std::to_string(bytes) + " bytes (" + mb(bytes) + " MB), more than the " +
           mb(kMaxGifFileBytes) + " MB a load may hold";
}

AniGifEngine::AniGifEngine(Host& host, bool clearsAfterLastFrame)
    : host_(host), clearsAfterLastFrame_(clearsAfterLastFrame)
{
}

AniGifEngine::~AniGifEngine() = default;

bool AniGifEngine::FailLoad(std::string why)
{
    loadReport_ = std::move(why);
    return false;
}

// Replaces whatever is loaded with the GIF in GifBuffer and returns the number of frames that can
// be shown. On 0 the buffer is emptied too, and loadReport_ gives a reason when there are no bytes
// or no frame.
int32_t AniGifEngine::LoadGIFBuffer()
{
    // Noted before ClearGIF sets CurrentFrame to 0; the failure path needs it to decide whether an
    // old picture must be wiped.
    const bool wasShowing = CurrentFrame != 0;
    ClearGIF();
    loadReport_.clear();
    idx_.GifWidth = 0;
    idx_.GifHeight = 0;
    loops = 0;
    ScaleFactorX = 0.0f;
    ScaleFactorY = 0.0f;
    int32_t result = 0;
    if (!GifBuffer.empty()) {
        int32_t count = ParseGIFBlocks(GifBuffer, idx_);
        loops = idx_.loops;
        FrameTotal = count;
        result = count;
        if (count > 0) {
            // Frame 1 is shown at every load, also where the load leaves
            // the control's size as it was (no resize to repaint it).
            if (!BuildFrameStrip(true)) {
                result = 0;
            } else {
                // Only frame 1 when the rest cannot be held.
                result = FrameCount();
                // AfterPaint compares against FrameTotal to recognise the last frame, so it has to
                // follow the frames really held, not the number parsed.
                FrameTotal = result;
                if (host_.UserMode())
                    host_.RequestRepaint();
            }
        } else {
            loadReport_ = "no frame found: not a GIF, or one without an image";
        }
    } else {
        FrameTotal = 0;
        loadReport_ = "no GIF bytes";
    }
    if (result == 0) {
        GifBuffer.clear();
        ClearGIF();
        // The picture of the GIF before goes at once.
        if (wasShowing && host_.UserMode())
            host_.Refresh();
    }
    return result;
}

void AniGifEngine::ClearGIF()
{
    // A pending second pass is dropped with the GIF, and with it the marker
    // that frame 1 already carries the mirror mode.
    buildPending_ = false;
    // The flag buildPending_ must already be false here, or StartStopAnimation(0) would build the
    // remaining frames of a GIF about to be dropped.
    Mirrored &= ~kFirstFrameMirrored;
    StartStopAnimation(0);
    idx_.Frames.clear();
    Action = 0;
    CurrentFrame = 0;
    strip_.reset();
    canvas_.reset();
    mask_.reset();
    idx_.Palettes.clear();
    maskColorTable_.clear();
    canvasFrame_ = 0;
    saveCanvas_.clear();
    saveMask_.clear();
    onDemand_ = false;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<uint8_t>().swap(source_);
    bandDecoder_.reset();
    bandFrame_ = bandRows_ = bandCols_ = bandMirror_ = 0;
    heldBytes_ = 0;
    idx_.FrameBlocks.clear();
    idx_.PaletteCount = 0;
    timerMode_ = 0;
    // Lets OnFrameTimer notice that the GIF was cleared or replaced while it was repainting.
    ++generation_;
}

// 0 stops and shows nothing, 1 plays, 2 pauses, 3 steps one frame, 4 restarts from frame 1. All
// are ignored in design mode or without a current frame, so after action 0 the others do nothing
// until a frame is set again.
void AniGifEngine::SetAction(int32_t act)
{
    if (!host_.UserMode() || CurrentFrame == 0 || act < 0 || act > 4)
        return;
    switch (act) {
    case 0:
        StartStopAnimation(0);
        LoopsDone = 0;
        CurrentFrame = 0;
        host_.Refresh();
        break;
    case 1:
        StartStopAnimation(1);
        break;
    case 2:
        // A stopped control stays at 0; only one that is playing or paused becomes paused.
        if (Action != 0) {
            StartStopAnimation(0);
            Action = 2;
        }
        break;
    case 3:
        StartStopAnimation(0);
        if (CurrentFrame == 0)
            break;
        CurrentFrame += 1;
        if (CurrentFrame > FrameCount())
            CurrentFrame = 1;
        Action = 2;
        host_.Refresh();
        break;
    case 4:
        StartStopAnimation(0);
        LoopsDone = 0;
        CurrentFrame = 1;
        host_.Refresh();
        // Refresh can run AfterPaint, which clears a one-frame GIF on a control that clears after
        // its last frame. Nothing is left to start then.
        if (CurrentFrame != 0)
            StartStopAnimation(1);
        break;
    }
}

bool AniGifEngine::SetStretch(int32_t mode)
{
    if (mode < 0 || mode > 4 || mode == Stretch)
        return false;
    // SetAction(2) overwrites a running Action, so the old value is kept to restore it after the
    // fit.
    int32_t noted = Action;
    SetAction(2);
    Stretch = mode;
    OnResize();
    SetAction(noted);
    if (noted != 1)
        host_.Refresh();
    return true;
}

bool AniGifEngine::SetMirrored(int32_t mode)
{
    if (mode < 0 || mode > 3)
        return false;
    if (CurrentFrame == 0) {
        Mirrored = mode;
        return true;
    }
    if (mode == Mirrored)
        return false;
    int32_t noted = Action;
    SetAction(2);
    bool design = !host_.UserMode();
    MirrorFrames(mode, design, !design);
    Mirrored = mode;
    if (noted == 1)
        SetAction(1);
    else
        host_.Refresh();
    return true;
}

void AniGifEngine::OnResize()
{
    // A negative height marks a fit in progress. With a height of 200, ResizeTo runs while it is
    // -200, and a nested OnResize returns here instead of recursing.
    if (CurrentFrame == 0 || idx_.GifHeight < 0)
        return;
    int32_t w = 0, h = 0;
    host_.InnerSize(w, h);
    ComputeStretch(w, h);
    // The negated height keeps the resize that follows from fitting again.
    idx_.GifHeight = -idx_.GifHeight;
    host_.ResizeTo(w, h);
    idx_.GifHeight = -idx_.GifHeight;
}

// Mode 0 stops, mode 1 plays frames, and mode 2 arms a single tick that builds the remaining
// frames. Returns true only when a timer was started.
bool AniGifEngine::StartStopAnimation(int32_t mode)
{
    if (mode == 0) {
        if (host_.UserMode())
            host_.KillTimer();
        bool pending = buildPending_;
        buildPending_ = false;
        timerMode_ = 0;
        Action = 0;
        // Stopping before the second pass ran: build the rest now, so that a
        // later start or step shows every frame.
        if (pending && CurrentFrame != 0)
            BuildFrameStrip(false, false);
        return false;
    }
    if (Action == 1)
        return false;
    Action = 0;
    // The single-frame test applies to mode 1 alone, since in mode 2 the other frames may not be
    // built yet.
    if (CurrentFrame == 0 || !host_.UserMode() || (FrameCount() <= 1 && mode == 1))
        return false;
    int32_t interval = 20;
    if (mode == 1) {
        // The minimum is a floor: a frame delay of 30 with a minimum of 50 waits 50 ms, while 80
        // stays 80.
        interval = Frame(CurrentFrame).Delay;
        if (interval < MinFrameDelay)
            interval = MinFrameDelay;
    }
    if (!host_.SetTimer(interval))
        return false;
    timerMode_ = mode;
    buildPending_ = mode == 2;
    Action = 1;
    return true;
}

void AniGifEngine::OnTimer()
{
    if (timerMode_ == 2)
        OnDelayedLoadTimer();
    else if (timerMode_ == 1)
        OnFrameTimer();
}

void AniGifEngine::OnDelayedLoadTimer()
{
    // Cleared before the stop, which would otherwise build the frames itself and make the build
    // below a second one.
    buildPending_ = false;
    StartStopAnimation(0);
    BuildFrameStrip(false);
}

void AniGifEngine::OnFrameTimer()
{
    // Frames have their own delays, so the timer is stopped and armed anew for each.
    host_.KillTimer();
    if (CurrentFrame == 0 || FrameCount() == 0)
        return;
    bool passDone = false;
    CurrentFrame += 1;
    // With 5 frames, stepping from 5 gives 6, which wraps to 1 and counts as a finished pass. When
    // loops is 0 passes are not counted and play goes on.
    if (CurrentFrame > FrameCount()) {
        CurrentFrame = 1;
        passDone = true;
    }
    bool newTimer = true;
    if (FrameCount() == 1) {
        LoopsDone = 1;
        Action = 0;
        newTimer = false;
    } else if (passDone && loops != 0) {
        LoopsDone += 1;
        // "At least", so a count left from an earlier play still ends it.
        if (LoopsDone >= loops) {
            // SetAction(0) also sets CurrentFrame to 0, so the control shows no frame once the
            // last loop ends.
            Action = 0;
            SetAction(0);
            LoopsDone = 0;
            newTimer = false;
        }
    }
    // Refresh repaints at once and can run host handlers that clear or reload the GIF; the saved
    // number exposes this afterwards.
    uint64_t gen = generation_;
    host_.Refresh();
    if (newTimer) {
        // A repaint that cleared the control (or an event handler that
        // loaded another GIF) leaves no timer of ours to re-arm.
        if (CurrentFrame != 0 && gen == generation_ && Action == 1) {
            int32_t interval = Frame(CurrentFrame).Delay;
            if (interval < MinFrameDelay)
                interval = MinFrameDelay;
            if (!host_.SetTimer(interval))
                Action = 0;
            else
                timerMode_ = 1;
        }
    } else if (!clearsAfterLastFrame_) {
        host_.RaiseLoopsEnded();
    }
}

void AniGifEngine::PaintStep(Dc dc)
{
    PaintFrame(CurrentFrame, dc);
    AfterPaint();
}

// Must follow every paint. ClearGIF leaves FrameTotal alone, so after a 5-frame GIF clears itself,
// 0 is compared with 5 and later repaints do not report again.
void AniGifEngine::AfterPaint()
{
    if (CurrentFrame == FrameTotal) {
        if (clearsAfterLastFrame_) {
            ClearGIF();
            host_.RaiseReportOver(0);
        } else {
            host_.RaiseReportOver(CurrentFrame);
        }
    }
}

int32_t AniGifEngine::ColourCount(int32_t slot) const
{
    if (slot < 0 || size_t(slot) >= idx_.Palettes.size())
        return 0;
    // Entry 256 of a palette holds its colour count, behind the colours at 0 to 255.
    return int32_t(std::min<uint32_t>(idx_.Palettes[size_t(slot)][256], 256));
}

const uint32_t* AniGifEngine::SlotColours(int32_t slot) const
{
    // An invalid slot yields 256 zero entries, so callers can index 0 to 255 without a null check.
    // A real slot's pointer lasts only until the palettes change or are cleared.
    static const uint32_t kNone[256] = {};
    if (slot < 0 || size_t(slot) >= idx_.Palettes.size())
        return kNone;
    return idx_.Palettes[size_t(slot)].data();
}

} // namespace anigif
