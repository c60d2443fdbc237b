#pragma once
// What a control does with a text wider than its box. Texts from players,
// the server or the desktop's font size are never shrunk and never cut: a
// control names its way and carries it out; each control has its own set,
// so a way it cannot take does not compile.
//
//   GrowLeft  the box grows to its text towards its left, its right edge
//             kept, never below its design
//   Wrap      the text is cut into rows at its box's width (OverflowRows.h):
//             a label grows to their height, a list's item to its rows'
//   InTurns   one line at the designed size and font, read in turns: the
//             text rests at its start, moves left at a reading pace until
//             its end is in view, rests there, and starts again

namespace platform {

enum class LabelOverflow {
    Cut,   // the box as designed
    GrowLeft,
    Wrap,
    InTurns,
};

enum class ListOverflow {
    Cut,   // each row on one line of its item
    Wrap,
};

// The pace of a caption read in turns.
struct Turns {
    static constexpr int StepMs = 50;
    static constexpr int StepPixels = 2;   // 40 pixels a second
    static constexpr int RestMs = 2000;
};

} // namespace platform
