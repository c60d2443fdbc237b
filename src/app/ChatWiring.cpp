/*
 * Builds the chat object and joins it to the rest of the client in both directions. A ChatLinks
 * struct gives chat callbacks and pointers into the shell, flow, sound and table, and handlers set
 * on the table's controls and links then lead back into chat. The callbacks go through the client
 * on every call, so they deliver current values rather than a copy from build time. The shell and
 * the table must exist before MakeChat runs, because it takes references to both at once.
 */
#include "app/ChatWiring.h"

#include "app/Client.h"
#include "chat/Chat.h"
#include "flow/Flow.h"
#include "flow/PlayerRecord.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"
#include "table/TableView.h"
#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/QuickPhrases.h"
#include "chat/ScoreBoard.h"
#include "sound/VosSet.h"

namespace app {

std::unique_ptr<chat::Chat> MakeChat(Client& client)
{
    shell::Shell& sh = client.shell();
    table::TableView& view = client.table().view();
    chat::ChatLinks l;
    l.clock = &client.clock();
    l.system = nullptr;   // pop-ups stay opaque
    l.programFolder = client.programFolder();
    l.timedSlots = &sh;
    // Each call copies the form's present position, size and scale into a new struct, so a result
    // goes stale as soon as the table moves. WindowState is 1 only while the form is minimized and
    // 0 in any other state.
    l.table = [&client] {
        const shell::MainForm& f = client.mainForm();
        chat::TableGeometry g;
        g.Left = f.Left;
        g.Top = f.Top;
        g.Width = f.Width;
        g.Height = f.Height;
        g.PicLeft = f.Pic1.Left;
        g.PicTop = f.Pic1.Top;
        g.PicWidth = f.Pic1.Width;
        g.PicHeight = f.Pic1.Height;
        g.ScaleX = f.ScaleX;
        g.ScaleY = f.ScaleY;
        g.WindowState = f.minimized() ? 1 : 0;
        return g;
    };
    l.sendCommand = [&sh](protocol::Frame& f) { sh.SendCommand(f); };
    l.seat = [&client](int i) {
        chat::SeatView v;
        // The range is tested before the cast to size_t, where -1 would turn into a huge index. A
        // seat outside 0 to 2 gets a default SeatView.
        if (i < 0 || i > 2)
            return v;
        const flow::Flow& fl = client.flow();
        // A seat's data lies in two parallel arrays, the seat bit in Seats and the personal
        // details in PlayerInfo, so both must be read with the same index.
        const auto& s = fl.Seats[static_cast<size_t>(i)];
        const auto& p = fl.PlayerInfo[static_cast<size_t>(i)];
        v.SeatBit = s.SeatBit;
        v.Nickname = p.Nickname;
        v.Sex = p.Sex;
        v.Location = p.Location;
        v.PlayerScore = p.PlayerScore;
        v.Credit = p.Credit;
        v.Logins = p.Logins;
        v.Drops = p.Drops;
        v.Wins = p.Wins;
        v.Losses = p.Losses;
        v.VoiceCode = p.VoiceCode;
        v.VoiceSet = p.VoiceSet;
        return v;
    };
    // The byte as the chat hands it over: the sender's low four bits, a
    // private target's whole byte.
    l.relativeSeat = [&client](uint8_t bit) {
        const flow::Flow& fl = client.flow();
        // Seats[0] is the player's own seat, so the result is counted from the player's own place
        // at the table.
        return flow::RelativeSeatOf(bit, fl.Seats[0].SeatBit, fl.PlayerCount);
    };
    l.setVoiceCode = [&client](int seat, const QString& code) { client.flow().SetVoiceCode(seat, code); };
    l.loggedIn = [&sh] { return sh.LoggedIn != 0; };
    l.spectator = [&sh] { return sh.SpectatorMode != 0; };
    l.playerCount = [&client] { return int(client.flow().PlayerCount); };
    l.voiceOn = [&client] { return client.sound().VoiceOn; };
    l.effectsOn = [&client] { return client.sound().EffectsOn; };
    l.effectsDir = [&client] { return client.sound().folders().EffectsDir; };
    l.commonSoundDir = [&client] { return client.sound().folders().CommonSoundDir; };
    l.playVoice = [&client](const QString& path, int channel) { client.sound().PlayVoice(path, channel); };
    // The ticker is handed over as a pointer, like the chat box and the key state below. These
    // objects must therefore keep their address for as long as chat uses them.
    l.ticker = &sh.Sysmsg;
    l.inputMadeAt = [&client] { return client.mainForm().inputMadeAtMs(); };
    l.loadRoundRecord = [&client](int hand) { client.flow().LoadRoundRecord(hand); };
    chat::DesignChatLine(view.Chat);
    l.chatBox = &view.Chat;
    l.chatKeyState = &view.ChatKeyState;
    l.chatButton = [&view] { return view.AnNiu.find(1); };
    l.toolbarGifId = [&view](int entry) {
        // An entry without a picture id becomes 0.
        return int(table::PictureId(view.tables.ToolbarGifIds, entry).value_or(0));
    };
    auto c = std::make_unique<chat::Chat>(std::move(l));
    // The handlers below capture the chat object itself, which stays on the heap at the same
    // address when the unique_ptr is returned. A capture of the local c by reference would dangle
    // once this function ends.
    chat::Chat& chat = *c;

    // The table's controls that belong to chat.
    view.Chat.KeyPress = [&client, &chat](int& key) { client.host().entry([&] { chat.Chat_KeyPress(key); }); };
    // The control handlers enter chat through the host's entry, while the blink step and the
    // toolbar links below call chat directly.
    view.Lbchat.Click = [&client, &chat] { client.host().entry([&] { chat.Lbchat_Click(); }); };
    view.imgword1.Click = [&client, &chat] { client.host().entry([&] { chat.imgword_Click(1); }); };
    view.imgword2.Click = [&client, &chat] { client.host().entry([&] { chat.imgword_Click(2); }); };
    // Through the array: the opponents' portraits are loaded by the layout.
    view.Tou.Click = [&client, &chat](int i) { client.host().entry([&] { chat.Tou_Click(i); }); };
    view.Tou.MouseMove = [&client, &chat](int i, int, int, double, double) {
        client.host().entry([&] { chat.Tou_MouseMove(i); });
    };
    // The shell keeps this closure with its reference to chat, so the step must not run after chat
    // has been destroyed.
    sh.registerStep(3, "chat blink", [&chat] { chat.ChatBlinkStep(); });

    // What the table's toolbar reaches of chat: the send button's line and
    // the windows it toggles, with the flow's notice and the shell's dialogs.
    table::TableLinks& tl = view.links;
    tl.SendChatLine = [&chat] { chat.SendButton_Click(); };
    // The made-tests come first for the talk, phrase and information windows, so that asking about
    // one that has not been made yet answers false without touching it.
    tl.WindowVisible = [&chat, &client](table::Popup p) {
        switch (p) {
        case table::Popup::Talk: return chat.talkMade() && chat.talk().Visible();
        case table::Popup::huifu: return chat.phrasesMade() && chat.phrases().Visible();
        case table::Popup::Score: return chat.score().form.Visible();
        case table::Popup::Hero: return chat.hero().Visible();
        case table::Popup::Information: return chat.informationMade() && chat.information().Visible();
        case table::Popup::ChuPai: return client.flow().NoticeShown();
        case table::Popup::frmExit: return client.shell().form().dialogs.exitShown();
        case table::Popup::frmOtherExit: return client.shell().form().dialogs.otherExitShown();
        default: return false;   // the settings dialog toggles itself
        }
    };
    // Chat's windows are hidden through its PopupXxx flags, the others through the subsystem that
    // owns them. A popup without a case is left as it is.
    tl.HideWindow = [&chat, &client](table::Popup p) {
        switch (p) {
        case table::Popup::Talk: chat.HidePopups(chat::Chat::PopupTalk); break;
        case table::Popup::huifu: chat.HidePopups(chat::Chat::PopupPhrases); break;
        case table::Popup::Score: chat.HidePopups(chat::Chat::PopupScore); break;
        case table::Popup::Hero: chat.HidePopups(chat::Chat::PopupHero); break;
        case table::Popup::Information: chat.HidePopups(chat::Chat::PopupInformation); break;
        case table::Popup::VosSet: client.sound().HideSettings(); break;
        case table::Popup::FrmDialect: client.sound().HideDialectChooser(); break;
        case table::Popup::frmTiShi: client.sound().HideDialectTip(); break;
        case table::Popup::ChuPai: client.flow().HideNotice(); break;
        case table::Popup::frmExit: client.shell().form().dialogs.hideExit(); break;
        case table::Popup::frmOtherExit:
            // Hidden only: its message and buttons stay for the restore.
            if (shell::OtherExitWindow* w = client.shell().form().dialogs.otherExitWindow())
                w->form.setVisible(false);
            break;
        default: break;
        }
    };
    // The sizes the toolbar places the boards and the settings by (twips).
    tl.WindowSize = [&chat, &client](table::Popup p) {
        // f stays null for a popup that has no case here. The caller then gets a default QSizeF,
        // whose width and height are -1, and can tell it from a real size with isValid().
        const platform::Form* f = nullptr;
        switch (p) {
        case table::Popup::Talk: f = &chat.talk().form; break;
        case table::Popup::Score: f = &chat.score().form; break;
        case table::Popup::Hero: f = &chat.hero().form; break;
        case table::Popup::VosSet: f = &client.sound().vosSet().form; break;
        default: break;
        }
        return f ? QSizeF(f->Width(), f->Height()) : QSizeF();
    };
    // Only the score and hero boards use left and top. The talk window and the settings open
    // through their own procedures, which are not given the position, and the last argument is
    // ignored.
    tl.ShowWindowAt = [&chat, &client](table::Popup p, double left, double top, bool) {
        auto showAt = [&](platform::Form& board) {
            board.Move(left, top);
            board.Show();
            // Raised after it is shown, so the board comes up in front of the other windows in its
            // layer.
            board.ZOrder(0);
        };
        switch (p) {
        // Placed and shown: the table's callers decide whether it toggles.
        case table::Popup::Talk: chat.talk().Open(); break;
        case table::Popup::Score: showAt(chat.score().form); break;
        case table::Popup::Hero: showAt(chat.hero().form); break;
        case table::Popup::VosSet: client.sound().ToolbarSettingsClick(); break;
        default: break;
        }
    };
    // The caller becomes the sole owner. The closures stored in the view and the shell only borrow
    // the object.
    return c;
}

} // namespace app
