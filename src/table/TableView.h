#pragma once
// The table presentation: every control laid on the table picture Pic1,
// the picture tables, the two layout passes, the reset between hands, the
// own hand and the played-card rows, the animations, the action buttons and
// the tip boxes. The seat records are the flow's; the table changes only
// their anchors and, through its sorts and removals, the own hand's slots.

#include "anigif/ucAniGIF.h"
#include "anigif/ucAniGIF1.h"
#include "platform/Clock.h"
#include "platform/ControlArray.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "platform/WebPane.h"
#include "table/AniBox.h"
#include "table/Layout.h"
#include "table/PictureTables.h"
#include "table/SeatCards.h"
#include "table/TableLinks.h"

#include <QHash>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <memory>

namespace table {

// The controls of the table that other owners made (the window's design).
struct TableSurface {
    platform::Form& form;
    platform::PictureBox& Pic1;
    std::array<platform::ListBox*, 2> Sysmsg;
    platform::Label& Location;
    platform::WebPane& WebBrowser1;
    platform::WebPane& WebBrowser2;
};

// The height in pixels of one row of a control's font.
double RowHeight(const platform::Control& c);

class TableView {
public:
    TableView(TableSurface surface, platform::Clock& clock, float scale, SeatCardsRefs seats, TableLinks links);
    ~TableView();
    TableView(const TableView&) = delete;
    TableView& operator=(const TableView&) = delete;

    // The seat records and the other subsystems, once they exist.
    void connect(SeatCardsRefs seats, TableLinks l);

    // ---- the picture tables and loads ----
    PictureTables tables;
    // Fills the tables for the scale, which every layout then reads.
    void InitImageResourceIds(float scale);
    // Still picture of a built-in id into an image; false (the image keeps
    // its picture) when there is no such picture.
    bool LoadStill(platform::Image& target, int id);
    // Animation bytes of a built-in id into an animated control.
    bool LoadAnimation(anigif::AniGifControl& target, int id);
    int stillLoads() const { return stillLoads_; }

    // ---- layout passes and reset ----
    void LayoutSeatPanels();
    void LayoutCardArea();
    void ResetTable();
    // Moves at every reset: a wait that pumps events compares it to know
    // the table it animates is still the one it started on.
    uint64_t resetGeneration() const { return resetGeneration_; }

    // ---- faces and hand order ----
    void ShowCardFace(int seat, int imageIndex, int faceIndex);
    int16_t IsOwnHandImage(int imageIndex) const;
    void SortAndShowCards(int seat, int count, bool wildApart, int first);
    void SortHandByGroups(int seat, int count, bool wildApart);
    void SetSelectedCount(int16_t n) { SelectedCount = n; }

    // ---- raising, lowering, removing ----
    void cardImage0_MouseDown(int index, int button, int shift, double x, double y);
    void cardImage0_MouseMove(int index, int button, int shift, double x, double y);
    void Pic1_MouseDown(int button, int shift, double x, double y);
    void bombPlayer_MouseDown(int button, int shift, double x, double y);
    // The pointer left the hand: the lifted card drops back.
    void DropHoverCard();
    // centreX: where the deal put the middle card, for the one re-centring.
    void RemovePlayedCards(const std::array<int16_t, 20>& flags, double centreX);
    // A hand card counts as raised above HandTop - 5.
    bool IsRaised(int imageIndex) const;

    // ---- animations ----
    void AnimateDeal(int16_t stage);
    void trmMovePai_Timer();
    // Seat 0 slides the first count entries of played; seats 1 and 2 the
    // images of their slots first.. first + count - 1.
    void AnimatePlayedCards(int16_t count, int16_t seat, const std::array<HandSlot, 20>& played, int first);

    // ---- action buttons ----
    void Operation_Click(int index);
    void Timerformer_Timer();
    // The start of an own turn: candidates are computed afresh.
    void StartTurnHints() { HintIndex = 0; HintComputed = 0; }
    // A deal: value order, previous trick available.
    void OnHandDealt() { SortMode = -1; PrevTrickAvailable = -1; }
    bool PrevTrickOnView() const { return Timerformer.Enabled(); }
    // An own play while the previous trick is on view: the own seat's
    // cards of it go.
    void HideOwnPrevTrick();
    void LowerAllRaised();

    // ---- toolbar and keys ----
    void AnNiu_Click(int index);
    void Pic1_KeyDown(int keyCode, int shift);
    void Chat_KeyDown(int keyCode, int shift);
    // Alt seen, C seen; the chat log's list keeps the same two.
    std::array<int16_t, 2> ChatKeyState{};

    // ---- hover and pressed pictures ----
    void AnNiu_MouseMove(int index);
    void AnNiu_MouseDown(int index);
    void AnNiu_MouseUp(int index);
    void Operation_MouseMove(int index);
    void imgword_MouseMove(int which);   // 1 or 2
    void imgword_MouseDown(int which);
    void imgword_MouseUp(int which);
    void Pic1_MouseMove();
    void imgLocation_MouseMove();

    // ---- small operations of the game flow and the shell ----
    void ShowStartPicture();        // AnNiu(2) gets the Start face
    void ShowContinuePicture();     // AnNiu(2) gets the Continue face
    void HideTurnClock();           // Time_Img and Number hidden
    // The clock's digits where their designed box's corner is (left, top):
    // a box grown for them stays centred on the designed one.
    void PlaceNumber(double left, double top);
    // The wealth multiplier's digits and picture shown; the digits begin
    // where the picture ends, never over its last character.
    void ShowWealth(const QString& caption, double fontSize, double left, double top);
    void HideBubble(int seat);      // Speak(seat) hidden
    // The location plate and the phrase buttons, in front.
    void BringPlatesToFront();
    void BringPhraseButtonsToFront();

    // ---- the deal's intro, in the second web pane's place ----
    void HideSecondPane();
    // The bonus task's banner and the scroll, its caption ready to type.
    void BeginDealIntro(const QString& caption);
    void StartIntroTicker() { GifPlayer->setTimerEnable(true); }
    // The scroll stops and the unrolled pictures take its place.
    void UnrollIntro();
    QString IntroTickerText() const { return GifPlayer->outCaption(); }
    void StopIntroTicker() { GifPlayer->setTimerEnable(false); }

    // ---- the cloth colour of the opponents' controls ----
    // Waring(light), light 0 the left and 1 the right opponent's.
    bool WarningVisible(int light) const;
    // Hidden, cleared, shown in front and loaded with the GIF, looping for ever.
    void RestartWarning(int light, const QByteArray& gif);
    // Speak(seat) of an opponent, seat 1 or 2; a null picture empties it.
    bool BubbleVisible(int seat) const;
    void SetBubblePicture(int seat, const QPixmap& picture);
    void SetLocationTop(double top);   // imgLocation, in Pic1's pixels
    // The table's part of ResetSession: the Ready button latched, the seats'
    // portraits, names, coins, levels, ready signs and bubbles cleared, the
    // banner, the tip box and the wealth mark hidden, the intro's caption
    // emptied, the phrase buttons' flags cleared (their pictures stay).
    void onSessionReset();

    // ---- tip boxes and the turn clock ----
    void GifPlayer_MouseMove(int button, int shift, double X, double Y);
    void Wealth_MouseMove();
    void Timer1_Timer();

    // ---- controls (element 0 designed, the rest made by the layouts) ----
    TableSurface surface;
    platform::ControlArray<platform::Image> Tou, OK, AnNiu, Speak, Operation;
    platform::ControlArray<platform::Image> cardImage0, cardImage1, cardImage2;
    platform::ControlArray<platform::Image> sc_chat, shanImage;
    platform::ControlArray<platform::Label> Nid, Cash, Level, lbfont;
    platform::Image imgLocation, imgword1, imgword2, imgCardMove, imgFaPai;
    platform::Image Bird, imgAd2, ImgFont, Imgwealth, Words;
    platform::Label Number, Lbchat, lbwealth;
    platform::TextBox lblShow, Chat;
    AniBox<anigif::ucAniGIF> Time_Img, bombPlayer, UcDiZhu;
    std::array<std::unique_ptr<AniBox<anigif::ucAniGIF>>, 2> Waring;
    AniBox<anigif::ucAniGIF1> GifPlayer;
    platform::Timer Timer1, trmMovePai, Timerformer;

    // ---- the table's own state ----
    float ScaleX, ScaleY;
    int16_t HandTop = 0, HandHoverTop = 0;
    int16_t SelectedCount = 0;
    int16_t HoverRaisedCard = -1, LastClickedCard = -1;
    int16_t HandRecentred = 0, HandRecentredCount = 0;
    int16_t CardMoveDown = 0, CardMoveLeft = 0, CardMoveRight = 0;
    std::array<int16_t, 9> ToolbarLatched{};
    std::array<bool, 9> ToolbarHover{};
    std::array<bool, 6> ActionHover{};
    bool Word1Hover = false, Word2Hover = false;
    int16_t HintIndex = 0, HintComputed = 0;
    rules::HintList hints;
    int16_t SortMode = -1, PrevTrickAvailable = -1;
    // The previous trick on view (the flow's tables hold the tricks).
    TrickTable ShownPrevTrick{};

    // The seat records by relative seat; never null.
    SeatCards& Seats(int seat) const { return *seats_[size_t(seat)]; }
    TableLinks links;

private:
    void design();
    void wireEvents();
    platform::Image* cardImage(int seat, int index);
    platform::ControlArray<platform::Image>* cardArray(int seat);
    void playEffect(const char* file);
    uint8_t ownSeatBit() const { return links.OwnSeatBit ? links.OwnSeatBit() : uint8_t(0); }
    bool readyShowsStart() const;
    void toolbarFace(int i, int face);
    void actionFace(int i, bool hover);
    void wordFace(int which, int face);
    void resetPhraseButtons();
    void readyClick();
    void toggleWindow(Popup p, double left, double top, bool topmost);
    void showTalk();
    void bossKey(const std::initializer_list<Popup>& windows);
    void hide(Popup p);
    bool shown(Popup p) const;
    void resetTurnButtons();
    void hintRaise(int candidate);
    void passTurn();
    void raiseTurnRow();
    // The flow's trick tables, read when needed: plays arrive at any time.
    TrickRows tricks() const;
    // The images of a trick row of a seat.
    void hideRow(int seat, const TrickRow& row);
    void showRowInFront(int seat, const TrickRow& row);
    bool flight(int16_t& flag, const std::function<bool()>& flying, uint64_t generation);

    platform::Clock& clock_;
    SeatCardsRefs seats_;
    QHash<int, QPixmap> stills_;
    int stillLoads_ = 0;
    uint64_t resetGeneration_ = 0;
};

} // namespace table
