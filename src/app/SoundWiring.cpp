#include "app/SoundWiring.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

void WireSound(Client& client)
{
    sound::Sound& snd = client.sound();
    snd.ownAccountId = [&client] { return client.flow().Seats[0].AccountId; };
    snd.ownSeatBit = [&client] { return client.flow().Seats[0].SeatBit; };
    snd.gameInProgress = [&client] { return client.flow().GameInProgress != 0; };
    // The table's hidden boxes hold the four backgrounds: large green in
    // Pic3, large blue in Pic5, small green in Pic2, small blue in Pic4.
    snd.Table.ShowBackground = [&client](sound::TableBackground b) {
        table::Table& t = client.table();
        const platform::PictureBox& from = b == sound::TableBackground::LargeGreen  ? t.Pic3
                                           : b == sound::TableBackground::LargeBlue ? t.Pic5
                                           : b == sound::TableBackground::SmallGreen ? t.Pic2
                                                                                     : t.Pic4;
        t.Pic1.setPicture(QPixmap());
        t.Pic1.setPicture(from.Picture());
        t.Pic1.ZOrder(1);
    };
}

} // namespace app
