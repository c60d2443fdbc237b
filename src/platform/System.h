#pragma once
// Facts about the machine the table runs on: the screen in twips, the
// system version that decides translucent pop-ups, the command line, the
// pointer position. Tests override the screen and the version.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

struct OsVersion {
    int platformId = 2;   // 2: the NT line
    int major = 6;
    int minor = 1;
};

// Whether the window system minimises a window and tells it back: not a
// Wayland shell, nor an X window manager that has no minimised state. Where
// it does not, a minimised window is hidden instead.
bool WindowSystemMinimises();
// A window manager that says it minimises was seen to ignore a minimise (a
// tiling one): from now on WindowSystemMinimises() is false.
void NoteMinimiseIgnored();

class System {
public:
    // arguments: the program's arguments without the program name.
    explicit System(QStringList arguments = {});

    // Screen size in twips (15 per pixel).
    double ScreenWidth() const;
    double ScreenHeight() const;
    QSize screenPixels() const;
    // The screen the table is put on, the primary monitor: its place on the
    // desktop and its size, in pixels.
    QRect screenRect() const;
    void setScreenPixels(const QSize& px) { screenOverride_ = px; }
    void clearScreenOverride() { screenOverride_.reset(); }

    OsVersion osVersion() const { return os_; }
    void setOsVersion(const OsVersion& v) { os_ = v; }
    // Pop-up windows get alpha 200 only on NT 5.x; the default answer is
    // a later version, so windows stay opaque.
    bool TranslucentPopups() const { return os_.platformId == 2 && os_.major == 5; }

    // The arguments joined by single spaces, trimmed.
    QString CommandLine() const;

    // The pointer on the screen, in pixels.
    QPoint CursorPos() const;

private:
    QStringList args_;
    std::optional<QSize> screenOverride_;
    OsVersion os_;
};

} // namespace platform
