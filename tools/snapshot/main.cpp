// Renders the table window offscreen at both scales: a dealt hand with the
// bonus task's caption, three seated players with a wealth multiplier, a
// play of the left-hand seat on the table and the turn clock at the own
// seat. Writes table_large.png and table_small.png into
// the folder given (the current folder without one). With --blue the table
// has the blue cloth and shows the right-hand seat's pass bubble and warning
// light, the pictures that carry the cloth colour, in table_blue_large.png
// and table_blue_small.png.

#include "chat/Chat.h"
#include "flow/PlayerRecord.h"
#include "platform/Clock.h"
#include "platform/Pictures.h"
#include "platform/Resources.h"
#include "table/Layout.h"
#include "table/StandaloneSurface.h"
#include "table/TableView.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

using rules::MakeCard;

QPixmap design(const QString& name)
{
    QPixmap p;
    p.load(":/design/" + name);
    return p;
}

struct Scene {
    Scene(float s, bool blueCloth) : scale(s), blue(blueCloth), own(s)
    {
        own.Pic1.setPicture(design(QStringLiteral("table_%1_%2.png").arg(s < 1 ? "small" : "large", blue ? "blue" : "green")));
        table::TableLinks links;
        links.PlayerCount = [] { return 3; };
        links.Tricks = [this] { return tricks; };
        const table::SeatCardsRefs refs{&seats[0], &seats[1], &seats[2]};
        view = std::make_unique<table::TableView>(own.surface(), clock, s, refs, std::move(links));
        chat::DesignChatLine(view->Chat);   // as the client's chat wiring does
        view->LayoutSeatPanels();
        view->LayoutCardArea();
        view->ResetTable();
    }

    void seatPlayers()
    {
        // The captions the client makes of three player records: the tag
        // and the nickname, the coins, the level title as the record has it.
        const char* tags[3] = {"新手", "VIP", "高手"};
        const char* names[3] = {"春风十里", "Brook", "月下老人"};
        const double coins[3] = {25800, 61200, 3400};
        const char* levels[3] = {"举人", "进士", "秀才"};
        const int portraits[3] = {2, 14, 7};
        for (int i = 0; i < 3; ++i) {
            view->Nid[i].setCaption(flow::SeatNameCaption(QString::fromUtf8(tags[i]), QString::fromUtf8(names[i])));
            view->Cash[i].setCaption(flow::SeatCoinsCaption(coins[i]));
            view->Level[i].setCaption(QString::fromUtf8(levels[i]));
            if (auto id = table::PictureId(view->tables.PortraitGifIds, portraits[i]))
                view->LoadStill(view->Tou[i], *id);
            view->Tou[i].setVisible(true);
        }
        // Nine characters: the widest caption that keeps the designed font
        // (10 pt on the small table, as the start-up gives it).
        if (scale < 1)
            own.Location.setFontSize(10);
        own.Location.setCaption(QString::fromUtf8("北京市朝阳区东城馆"));
        own.Sysmsg0.AddItem(QString::fromUtf8("欢迎来到游戏大厅，祝您游戏愉快！"));
        own.Sysmsg1.AddItem(QString::fromUtf8("最后出顺子获胜  ×3"));
        view->Chat.setText(QString::fromUtf8("大家好，我先出了！"));
        // A table with a wealth multiplier of 3.
        const flow::WealthLabelPlace wealth = flow::PlaceWealthLabel(3, scale, scale);
        view->ShowWealth(QStringLiteral("3"), wealth.fontSize, wealth.left, wealth.top);
    }

    void dealOwnHand()
    {
        const rules::CardCode cards[16] = {
            MakeCard(3, 1),  MakeCard(3, 8),  MakeCard(4, 2),  MakeCard(5, 4),  MakeCard(6, 4),  MakeCard(7, 1),
            MakeCard(8, 2),  MakeCard(9, 8),  MakeCard(10, 4), MakeCard(11, 1), MakeCard(12, 2), MakeCard(12, 8),
            MakeCard(13, 4), MakeCard(14, 8), MakeCard(15, 1), MakeCard(16, 0)};
        auto& own = seats[0];
        own.CardCount = 16;
        for (int i = 0; i < 16; ++i) {
            own.Slot[size_t(i)] = {uint32_t(cards[i]), int16_t(i)};
            platform::Image& img = view->cardImage0[i];
            view->ShowCardFace(0, i, table::CardPictureIndex(cards[i]));
            img.setTop(view->HandTop);
            img.setLeft(table::DealtCardLeft(own.PlayAnchorX, 16, i, img.Width(), scale));
            img.setVisible(true);
        }
        view->SortAndShowCards(0, 16, false, 0);
        // One card chosen for the next move.
        view->cardImage0_MouseDown(own.Slot[5].Image, 1, 0, 0, 0);
    }

    // The bonus task typed on its scroll where the second pane was; the
    // Ready button says Continue once a hand is dealt.
    void dealIntro()
    {
        const QString caption = QString::fromUtf8("最后出连对获胜  ×3");
        view->HideSecondPane();
        view->BeginDealIntro(caption);
        clock.advance(600);
        view->StartIntroTicker();
        clock.advance(1400);
        view->UnrollIntro();
        for (int i = 0; i < 100 && view->IntroTickerText() != caption; ++i)
            clock.advance(50);
        view->StopIntroTicker();
        view->ShowContinuePicture();
    }

    void dealOpponents()
    {
        view->AnimateDeal(0);
        for (int i = 0; i < 4; ++i)
            view->AnimateDeal(2);
        view->AnimateDeal(1);
        for (int s = 1; s <= 2; ++s)
            seats[size_t(s)].CardCount = 16;
    }

    void leftSeatPlays()
    {
        const rules::CardCode play[5] = {MakeCard(9, 1), MakeCard(8, 4), MakeCard(7, 8), MakeCard(6, 2),
                                         MakeCard(5, 1)};
        auto& seat = seats[1];
        for (int k = 0; k < 5; ++k) {
            seat.Slot[size_t(k)] = {uint32_t(play[k]), int16_t(k)};
            platform::Image& img = view->cardImage1[k];
            view->ShowCardFace(1, k, table::CardPictureIndex(play[k]));
            img.setLeft(table::OtherPlayedCardLeft(1, seat.PlayAnchorX, 5, k, view->cardImage1[0].Width(), scale));
            img.setTop(table::PlayedCardStartTop(seat.PlayAnchorY, scale));
            img.setWidth(80 * scale);
            img.setHeight(108 * scale);
            img.ZOrder(0);
            tricks.ShownPlay[1][size_t(k)] = int16_t(k);
        }
        view->AnimatePlayedCards(5, 1, {}, 0);
        tricks.ShownPlay[1][20] = 5;
        seat.CardCount -= 5;
    }

    // The bubble and the light carry the cloth's colour.
    void rightSeatPassedAndLow()
    {
        const int light = (scale < 1 ? 857 : 853) + (blue ? 2 : 0);
        view->RestartWarning(1, platform::ResourceData(light).value_or(QByteArray()));
        view->SetBubblePicture(2, platform::LoadStillPicture(860 + 7 + (blue ? 8 : 0)).value_or(QPixmap()));
        view->Speak[2].ZOrder(0);
        view->Speak[2].setVisible(true);
    }

    void ownTurn()
    {
        const bool small = scale < 1;
        view->Time_Img.Move(800 * scale, 550 * scale);
        view->PlaceNumber(view->Time_Img.Left() + (small ? 33 : 26) * scale,
                          view->Time_Img.Top() + (small ? 31 : 26) * scale);
        view->Timer1.setEnabled(true);
        clock.advance(1);
        view->Time_Img.setVisible(true);
        view->Number.setCaption(QStringLiteral("12"));
        view->Number.setVisible(true);
        view->Number.ZOrder(0);
        for (int i = 0; i <= 5; ++i) {
            view->Operation[i].setVisible(true);
            view->Operation[i].setEnabled(true);
        }
        clock.advance(300);
    }

    bool save(const QString& path)
    {
        return own.form.widget()->grab().save(path, "PNG");
    }

    float scale;
    bool blue;
    platform::TestClock clock;
    table::StandaloneSurface own;
    std::array<table::SeatCards, 3> seats{};
    table::TrickRows tricks;
    std::unique_ptr<table::TableView> view;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool blue = argc > 1 && QLatin1String(argv[1]) == QLatin1String("--blue");
    const int folderArg = blue ? 2 : 1;
    const QDir out(argc > folderArg ? QString::fromLocal8Bit(argv[folderArg]) : QDir::currentPath());
    int failures = 0;
    for (auto [scale, size] : {std::pair{1.0f, "large"}, std::pair{table::SmallScale, "small"}}) {
        Scene scene(scale, blue);
        scene.own.form.Show();
        scene.seatPlayers();
        scene.dealIntro();
        scene.dealOpponents();
        scene.dealOwnHand();
        scene.leftSeatPlays();
        if (blue)
            scene.rightSeatPassedAndLow();
        scene.ownTurn();
        const QString path = out.filePath(QStringLiteral("table_%1%2.png").arg(blue ? "blue_" : "", size));
        if (!scene.save(path)) {
            std::fprintf(stderr, "snapshot: cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
    }
    return failures == 0 ? 0 : 1;
}
