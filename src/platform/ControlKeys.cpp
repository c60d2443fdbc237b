/*
 * Turns Qt's key, modifier and button values into the numeric codes of ControlKeys.h, with no
 * state kept between calls. What has no code there gives 0, or adds no bit to a mask.
 */
#include "ControlKeys.h"

namespace platform {

int virtualKeyFromQt(int k)
{
    // Qt numbers the letters in one unbroken run, so the offset carries over: Key_C is 2 past
    // Key_A and gives 65 + 2 = 67. Upper and lower case share the key.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    // The same offset works here: F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return Key::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; it folds into Tab, and shiftFromQt tells the two
    // apart.
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Key::Menu;
    case Qt::Key_Pause: return Key::Pause;
    case Qt::Key_CapsLock: return Key::Capital;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::Prior;
    case Qt::Key_PageDown: return Key::Next;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    default: return 0;
    }
}

int shiftFromQt(Qt::KeyboardModifiers mods)
{
    int s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ShiftMask::Shift;
    if (mods & Qt::ControlModifier)
        s |= ShiftMask::Ctrl;
    if (mods & Qt::AltModifier)
        s |= ShiftMask::Alt;
    return s;
}

int buttonFromQt(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return 0;
    }
}

// Takes the set of held buttons, where buttonFromQt takes a single one: left and right together
// give 1 | 2 = 3.
int buttonsFromQt(Qt::MouseButtons bs)
{
    int m = 0;
    if (bs & Qt::LeftButton)
        m |= MouseButton::Left;
    if (bs & Qt::RightButton)
        m |= MouseButton::Right;
    if (bs & Qt::MiddleButton)
        m |= MouseButton::Middle;
    return m;
}

} // namespace platform
