#pragma once
// Helpers shared by the pop-up windows of chat: their design pictures, the
// place of the chat log, and the look every pop-up starts with.

#include "chat/ChatLinks.h"

#include <QPixmap>
#include <QPointF>
#include <QString>

namespace platform {
class Form;
class Label;
class ListBox;
class PictureBox;
} // namespace platform

namespace chat {

// The design's 宋体: its Latin letters take half the width of a Chinese
// character, so texts aligned by blanks and rows wrapped by columns line up.
inline const QString ColumnFont = QStringLiteral("宋体");

// A picture designed into one of the chat windows, by file name.
QPixmap DesignPicture(const QString& name);

// Where the chat log and the quick-phrase window open (twips, screen).
QPointF ChatLogPlace(const TableGeometry& g);

// Borderless, out of the taskbar, with the caption and the background.
void SetUpPopup(platform::Form& form, const QString& caption, const QPixmap& background);

// The chat log and the phrase window: a hidden box with the small
// background, and the strip along the top edge whose click closes the
// window; placed in the form's units.
void SetUpLogChrome(platform::Form& form, platform::PictureBox& small, platform::Label& strip);
// Their small-scale frame: 3765 x 2040 twips with the small background.
void UseSmallLogFrame(platform::Form& form, const platform::PictureBox& small);

// Alpha 200 on the system versions that get translucent pop-ups.
void ApplyPopupAlpha(platform::Form& form, const platform::System* system);

} // namespace chat
