/*
 * Fills the callback slots of the sound subsystem and of its table skin with lambdas that reach
 * the flow and the table through the client. No game state is read while wiring: each lambda goes
 * through the client when it is called, so sound sees the values of that moment. They hold the
 * client by reference, so it must outlive them.
 */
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

    // The colour switch re-skins the table's controls; the bubble index is the flow's.
    sound::TableSkin& t = snd.Table;
    t.ShowBackground = [&client](sound::TableBackground b) {
        using B = sound::TableBackground;
        // The first flag is true for the two Large values, the second for the two Blue ones:
        // SmallBlue gives false, true.
        client.table().ShowBackground(b == B::LargeGreen || b == B::LargeBlue, b == B::LargeBlue || b == B::SmallBlue);
    };
    t.SetLocationTop = [&client](double top) { client.table().view().SetLocationTop(top); };
    t.WarningVisible = [&client](int light) { return client.table().view().WarningVisible(light); };
    t.RestartWarning = [&client](int light, const QByteArray& gif) { client.table().view().RestartWarning(light, gif); };
    t.BubbleVisible = [&client](int seat) { return client.table().view().BubbleVisible(seat); };
    t.SetBubblePicture = [&client](int seat, const QPixmap& p) { client.table().view().SetBubblePicture(seat, p); };
    t.BubbleIndex = [&client] { return int(client.flow().BubbleIndex); };
    t.SetBubbleIndex = [&client](int index) { client.flow().onBubbleRecoloured(int16_t(index)); };
}

} // namespace app
