/*
 * Acts on the server's answers to a login and to a reconnect. An accepted login clears the voice
 * state, greets the player, tells the hall, sets the turn timing and loads the two browser panes.
 * A granted reconnect only updates the shell and its messages. Either refusal tells the player,
 * brings the hall window back and then calls host_.End with LoginRefused.
 */
#include "flow/Flow.h"

#include "protocol/ConnectionFrames.h"

#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

#include <QUrl>

namespace flow {

namespace {

// Only a plain web address is opened in the pane.
bool IsWebAddress(const QString& url)
{
    return url.startsWith("http://", Qt::CaseInsensitive) || url.startsWith("https://", Qt::CaseInsensitive);
}

// The host name of the site's address ("http://www.x.example:80/" gives
// "www.x.example"); a setting without a scheme is taken as the host itself.
QString WebSiteHost(const QString& site)
{
    const QString host = QUrl(site).host();
    return host.isEmpty() ? site : host;
}

} // namespace

void Flow::LoginAnswer(const protocol::Frame& f)
{
    shell::Shell& sh = shell_;
    shell::MainForm& form = sh.form();
    sh.onLoginAnswered();

    // A frame that does not decode becomes a default-built answer and goes through the same tests
    // below.
    const protocol::LoginAnswer answer = protocol::DecodeLoginAnswer(f).value_or(protocol::LoginAnswer{});
    const uint8_t sub = answer.SubCode;
    if (answer.accepted()) {
        sh.onLoginAccepted();
        for (auto& p : PlayerInfo)
            p.VoiceSet.clear();
        VoiceSetUsed.fill(0);
        // The emptiness test must come first, since first() needs an entry to return. The line is
        // added only when the list is empty or begins with a blank entry.
        if (sh.Sysmsg[0].isEmpty() || sh.Sysmsg[0].first().isEmpty())
            sh.Sysmsg[0].append(QString::fromUtf8("连接服务器成功！"));
        sh.Sysmsg[1].show(QString::fromUtf8("欢迎进入") + WebSiteHost(host_.options().platformWebSite));
        sh.PostToHall(shell::HallMsgSession);
        TimeoutsBeforeAutoPlay = 2;
        TurnSeconds = 15;
        // Countdowns start from TurnSeconds, so with BossKeyActive at -1 they start from 1 instead
        // of 15.
        if (BossKeyActive == -1)
            TurnSeconds = 1;
        AdUrl = QString::fromLatin1(answer.AdUrl);
        table::Table& t = tbl_;
        if (!AdUrl.isEmpty() && IsWebAddress(AdUrl)) {
            t.WebBrowser1.Navigate(AdUrl);
            // Out of sight while it loads; the page's arrival moves it.
            t.WebBrowser1.Move(host_.options().screenWidthPx * 15.0, host_.options().screenHeightPx * 15.0);
            t.WebBrowser1.setVisible(true);
            t.WebBrowser1.bringToFront();
        }
        t.WebBrowser2.Navigate(host_.options().platformWebSite
                               + (form.ScaleX == 1.0f ? "/ad/adpelk.php" : "/ad/adpelk_86.php"));
        t.WebBrowser2.bringToFront();
        t.WebBrowser2.setVisible(true);
        return;
    }
    sh.PostToHall(shell::HallMsgConnect);
    // Sub code 2 selects the failed-start text and any other refusal the verification text; the
    // reason given to End below splits the same way.
    sh.Sysmsg[0].show(QString::fromUtf8(sub == 2 ? "启动游戏失败，请重新在大厅就座后进入游戏！"
                                                     : "验证错误，请重新在大厅就座后进入游戏！"));
    sh.RestoreHallWindow();
    host_.End(shell::EndCode::LoginRefused, sub == 2 ? "login start refused" : "login rejected");
}

void Flow::ReconnectAnswer(const protocol::Frame& f)
{
    shell::Shell& sh = shell_;
    shell::MainForm& form = sh.form();
    if (f.subCode() == 1) {
        sh.onReconnectGranted();
        sh.Sysmsg[1].clear();
        sh.Sysmsg[0].show(QString::fromUtf8("正在重连服务器，请等待...！"));
        return;
    }
    // Only the message box depends on the window not being minimized; the hall window's return and
    // the End call follow in both cases.
    if (!form.minimized())
        form.ShowOtherExit(QString::fromUtf8("重连服务器失败，退出后请重新入座！"));
    sh.RestoreHallWindow();
    host_.End(shell::EndCode::LoginRefused, "reconnect refused");
}

} // namespace flow
