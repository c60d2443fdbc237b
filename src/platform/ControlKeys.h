#pragma once
// Key and mouse codes as the table code sees them: virtual-key codes
// (F1 112, Esc 27, Alt 18, C 67, Enter 13 ...), a shift mask (1 Shift,
// 2 Ctrl, 4 Alt) and a button mask (1 left, 2 right, 4 middle).

#include <Qt>

namespace platform {

namespace Key {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18,
                     Pause = 19, Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34,
                     End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                     Insert = 45, Delete = 46, F1 = 112;
}

namespace MouseButton {
inline constexpr int Left = 1, Right = 2, Middle = 4;
}

namespace ShiftMask {
inline constexpr int Shift = 1, Ctrl = 2, Alt = 4;
}

// 0 for a key without a code.
int virtualKeyFromQt(int qtKey);
int shiftFromQt(Qt::KeyboardModifiers mods);
int buttonFromQt(Qt::MouseButton b);
int buttonsFromQt(Qt::MouseButtons bs);

} // namespace platform
