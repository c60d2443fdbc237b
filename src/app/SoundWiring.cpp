#include "app/SoundWiring.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "sound/VoiceNotice.h"

namespace app {

void WireSound(Client& client)
{
    sound::Sound& snd = client.sound();
    snd.SendVoiceCodeNotice = [&client](uint32_t code) {
        protocol::Frame f = sound::PackVoiceCodeNotice(client.flow().Seats[0].SeatBit, code);
        client.shell().SendCommand(f);
    };
    // The window's hidden boxes hold the four backgrounds: large green in
    // Pic3, large blue in Pic5, small green in Pic2, small blue in Pic4.
    snd.Table.ShowBackground = [&client](sound::TableBackground b) {
        shell::MainWindow& w = client.mainForm().view;
        const platform::PictureBox& from = b == sound::TableBackground::LargeGreen  ? w.Pic3
                                           : b == sound::TableBackground::LargeBlue ? w.Pic5
                                           : b == sound::TableBackground::SmallGreen ? w.Pic2
                                                                                     : w.Pic4;
        w.Pic1.setPicture(QPixmap());
        w.Pic1.setPicture(from.Picture());
        w.Pic1.ZOrder(1);
    };
}

} // namespace app
