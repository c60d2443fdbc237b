#pragma once
// The settings dialog: the dialect, music, effects and table colour rows.
// Every button acts at once and marks its row; a row pressed an odd number
// of times since the last OK or Cancel is marked, and Cancel presses each
// marked row once more.

#include "platform/ControlArray.h"
#include "platform/Form.h"
#include "platform/Image.h"

#include <array>
#include <cstdint>

namespace sound {

class Sound;

class VosSet {
public:
    // Built-in pictures of the buttons.
    enum Picture : int {
        PicOk = 170, PicCancel = 172, PicSwitchOff = 174, PicSwitchOn = 175,
        PicMakeBlue = 176, PicMakeGreen = 177, PicChoose = 877,
    };
    enum Row { DialectRow = 0, MusicRow = 1, EffectsRow = 2, ColourRow = 3 };

    explicit VosSet(Sound& sound);

    platform::Form form;
    platform::ControlArray<platform::Image> Command1{form}, Command2{form};
    std::array<int16_t, 4> PendingToggle{};

    void Command2Click(int index);
    void Command1Click(int index);   // 0 OK, 1 Cancel

    // The picture a setting button was last given (it keeps its old one
    // when a picture is missing).
    int pictureOf(int row) const { return shown_.at(static_cast<size_t>(row)); }
    void setPicture(int row, int pictureId);

    void Show() { form.Show(); }
    void Hide() { form.Hide(); }
    bool Visible() const { return form.Visible(); }

private:
    void dialectButton();
    void musicOn(bool on);
    void effectsOn(bool on);

    Sound& sound_;
    std::array<int, 4> shown_{};
};

} // namespace sound
