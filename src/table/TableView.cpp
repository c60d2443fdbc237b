/*
 * Builds the table's controls, gives them their designed properties, connects their events and
 * timers, and holds the small shared operations for picture loads, sound, stacking order and
 * clearing. Construction runs in a fixed order: the picture tables for the scale, then the design,
 * then the wiring. From then on events and timer ticks pass through the Entry link when it is set,
 * and directly to the handlers when it is not. Handlers read the links at the moment of the event,
 * so connect can replace links and seat records without wiring anything again.
 */
#include "table/TableView.h"

#include "platform/Pictures.h"
#include "platform/Resources.h"

#include <QListWidget>

namespace table {

namespace {
// A name that cannot be loaded gives a null pixmap, since the result of load is not passed on.
QPixmap designPicture(const char* name)
{
    QPixmap p;
    p.load(QStringLiteral(":/design/") + QLatin1String(name));
    return p;
}
const QColor LightCyan(128, 255, 255);
} // namespace

// The seat pointers are stored unchecked here, unlike in connect, and Seats() dereferences them
// directly: the caller must pass records that exist.
TableView::TableView(TableSurface s, platform::Clock& clock, float scale, SeatCardsRefs seats, TableLinks l)
    : surface(s),
      Tou(s.Pic1), OK(s.Pic1), AnNiu(s.Pic1), Speak(s.Pic1), Operation(s.Pic1),
      cardImage0(s.Pic1), cardImage1(s.Pic1), cardImage2(s.Pic1), sc_chat(s.Pic1), shanImage(s.Pic1),
      Nid(s.Pic1), Cash(s.Pic1), Level(s.Pic1), lbfont(s.Pic1),
      imgLocation(s.Pic1), imgword1(s.Pic1), imgword2(s.Pic1), imgCardMove(s.Pic1), imgFaPai(s.Pic1),
      Bird(s.Pic1), imgAd2(s.Pic1), ImgFont(s.Pic1), Imgwealth(s.Pic1), Words(s.Pic1),
      Number(s.Pic1), Lbchat(s.Pic1), lbwealth(s.Pic1), lblShow(s.Pic1), Chat(s.Pic1),
      Time_Img(clock, s.Pic1), bombPlayer(clock, s.Pic1), UcDiZhu(clock, s.Pic1), GifPlayer(clock, s.Pic1),
      Timer1(clock), trmMovePai(clock), Timerformer(clock),
      ScaleX(scale), ScaleY(scale), links(std::move(l)), clock_(clock), seats_(seats)
{
    // Both boxes must exist before the first ResetTable gets as far as the warnings, because it
    // dereferences them without a test.
    for (auto& w : Waring)
        w = std::make_unique<AniBox<anigif::ucAniGIF>>(clock, s.Pic1);
    // The qualifier picks the free function; the member of the same name would hide it, takes
    // other arguments and also empties the picture cache.
    table::InitImageResourceIds(tables, ScaleX);
    // Done before wireEvents, so no handler of the view can run while the properties are being
    // set.
    design();
    wireEvents();
}

// All or nothing: a single null seat pointer leaves both the former seat records and the former
// links in place, which keeps the rule that Seats() never meets a null.
void TableView::connect(SeatCardsRefs seats, TableLinks l)
{
    for (SeatCards* s : seats)
        if (!s)
            return;
    seats_ = seats;
    links = std::move(l);
}

// Changes the scale and the tables only. Controls keep their sizes and pictures until the layouts
// and loads run again.
void TableView::InitImageResourceIds(float scale)
{
    ScaleX = ScaleY = scale;
    table::InitImageResourceIds(tables, ScaleX);
    // Pictures cached under the former tables are dropped, so the next LoadStill of an id reads it
    // afresh.
    stills_.clear();
}

void TableView::ShowStartPicture()
{
    // When the table has no id for this entry, or the picture fails to load, the button keeps the
    // face it has.
    if (auto id = PictureId(tables.ToolbarGifIds, 4))
        LoadStill(AnNiu[2], *id);
}

void TableView::ShowContinuePicture()
{
    if (auto id = PictureId(tables.ToolbarGifIds, 6))
        LoadStill(AnNiu[2], *id);
}

// Only hides the two controls. Timer1 keeps its state; ResetTable is what disables it.
void TableView::HideTurnClock()
{
    Time_Img.setVisible(false);
    Number.setVisible(false);
}

void TableView::HideBubble(int seat)
{
    // find gives null for an element that is not there, so hiding the bubble of a seat not laid
    // out yet does nothing.
    if (platform::Image* b = Speak.find(seat))
        b->setVisible(false);
}

void TableView::onSessionReset()
{
    // The same value that LatchReady(true) writes; LatchReady(false) sets it back to 0.
    ToolbarLatched[2] = -1;
    // Nothing of the last table stays on view: the next one may have
    // other players, or only two.
    for (int i = 0; i < 3; ++i) {
        // Looked up with find throughout the loop, because a session can end before the layouts
        // have made the elements of all seats.
        if (platform::Image* t = Tou.find(i))
            t->setPicture(QPixmap());
        for (auto* labels : {&Nid, &Cash, &Level})
            if (platform::Label* l = labels->find(i))
                l->setCaption(QString());
        if (platform::Image* ok = OK.find(i))
            ok->setVisible(false);
        HideBubble(i);
    }
    Word1Hover = Word2Hover = false;
    ImgFont.setVisible(false);
    lblShow.setVisible(false);
    GifPlayer->setLblFontBlank(ScaleX);
    lbwealth.setCaption(QString());
    lbwealth.setVisible(false);
    Imgwealth.setVisible(false);
}

// The timers' handlers hold a pointer to this view, so they are stopped before its members are
// destroyed.
TableView::~TableView()
{
    Timer1.setEnabled(false);
    trmMovePai.setEnabled(false);
    Timerformer.setEnabled(false);
}

// The properties the window is designed with; created elements copy them.
void TableView::design()
{
    // The ticker lines are one row high: no frame, no scroll bars, no
    // padding around the row, so the row's text is not cut.
    for (platform::ListBox* line : surface.Sysmsg) {
        // The surface may come without a ticker line; a null entry is skipped.
        if (!line)
            continue;
        line->setBackColor(platform::colorFromBgr(0x00000000));
        // Read from the high byte down as blue, green, red: 0x80, 0xFF, 0x80 is a light green.
        line->setForeColor(platform::colorFromBgr(0x0080FF80));
        if (auto* list = qobject_cast<QListWidget*>(line->widget())) {
            list->setFrameShape(QFrame::NoFrame);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 0px; margin: 0px; border: 0px; }"));
        }
    }
    Tou[0].setStretch(true);
    // Names, coins and titles keep their plates and fonts: one too long
    // for its plate is read in turns (the seats made later take this way).
    for (auto* a : {&Nid, &Cash, &Level}) {
        platform::Label& l = (*a)[0];
        l.setBackStyle(0);
        l.setForeColor(LightCyan);
        l.setOverflow(platform::LabelOverflow::InTurns, &clock_);
    }
    Nid[0].Move(0, 0, NamePlateWidth, NamePlateHeight);
    Cash[0].Move(0, 0, 161, 17);
    Level[0].Move(0, 0, 161, 17);
    Level[0].setFontName(QString::fromUtf8("宋体"));
    Level[0].setFontSize(10.5);

    platform::Label& loc = surface.Location;
    loc.setBackStyle(0);
    loc.setForeColor(QColor(0, 255, 0));
    loc.setFontName(QString::fromUtf8("宋体"));
    loc.setFontSize(12);
    loc.setWidth(161);
    loc.setHeight(25);
    imgLocation.setPicture(designPicture("location_plate.png"));

    OK[0].setPicture(designPicture("ready_sign.png"));
    OK[0].setVisible(false);
    AnNiu[0].setMousePointer(platform::Pointer::Custom);
    for (platform::Image* w : {&imgword1, &imgword2}) {
        w->setMousePointer(platform::Pointer::Custom);
        w->Move(0, 0, 57, 13);
    }
    Speak[0].setStretch(true);
    Speak[0].Move(0, 0, 81, 81);
    Speak[0].setVisible(false);
    Words.setVisible(false);

    Time_Img->setStretch(0);
    // Presses on the clock belong to the table beneath it.
    Time_Img->setEnabledFlag(0);
    Time_Img.setSize(49, 33);
    Number.setBackStyle(0);
    Number.setAlignment(2);
    Number.setForeColor(QColor(0, 64, 0));
    Number.setFontName(QString::fromUtf8("黑体"));
    // 18 points are 24 pixels at 96 dots per inch (18 × 96 / 72), the pixel size that is fixed
    // below.
    Number.setFontSize(18);
    // The digits belong inside the clock's face, a picture of fixed pixels:
    // they keep the design's pixels at every desktop scale.
    Number.setFontPixelSize(24);
    Number.Move(0, 0, 24, 24);
    Number.setVisible(false);

    // A text box used for display only: disabled and locked, it takes no typing.
    lblShow.setEnabled(false);
    lblShow.setBackColor(QColor(255, 224, 192));
    lblShow.setAlignment(2);
    lblShow.setLocked(true);

    bombPlayer->setStretch(4);
    UcDiZhu.setVisible(true);   // designed visible; the first reset hides it

    for (auto* a : {&cardImage0, &cardImage1, &cardImage2}) {
        (*a)[0].setStretch(true);
        (*a)[0].setVisible(false);
        (*a)[0].setMousePointer(platform::Pointer::Custom);
    }
    imgCardMove.setPicture(designPicture("card_move.png"));
    imgCardMove.setVisible(false);
    imgFaPai.setPicture(designPicture("deck.png"));
    imgFaPai.setVisible(false);
    // Element 1 is made here because ResetTable moves and hides both elements by index.
    shanImage.Load(1);
    shanImage[0].setVisible(false);
    sc_chat.Load(1);
    sc_chat[1].setVisible(true);
    // The advert frames take the layout's size at both scales.
    Bird.setStretch(true);
    imgAd2.setStretch(true);
    Bird.setPicture(designPicture("ad_lower.png"));
    imgAd2.setPicture(designPicture("ad_upper.png"));
    ImgFont.setVisible(false);
    Lbchat.setBackStyle(0);
    Lbchat.setMousePointer(platform::Pointer::Custom);

    // Stretched, the picture takes the control's designed size.
    Imgwealth.setStretch(true);
    Imgwealth.setPicture(designPicture("wealth.png"));
    Imgwealth.setWidth(80);
    Imgwealth.setHeight(30);
    Imgwealth.setVisible(false);
    lbwealth.setBackStyle(0);
    lbwealth.setForeColor(QColor(0, 255, 0));
    lbwealth.setFontName(QString::fromUtf8("宋体"));
    lbwealth.setFontSize(18);
    lbwealth.setAutoSize(true);
    lbwealth.setCaption(QStringLiteral("10"));
    lbwealth.setVisible(false);

    platform::Label& f0 = lbfont[0];
    f0.setBackStyle(0);
    f0.setForeColor(Qt::white);
    f0.setAutoSize(true);
    f0.setVisible(false);
    // Loaded only after element 0 has its style, so the copies take it over, hidden state
    // included; just the captions differ.
    lbfont.Load(1);
    lbfont.Load(2);
    // The captions say that the smallest coin holding sets the multiplier, and that the player's
    // own coins are the cap.
    lbfont[1].setCaption(QString::fromUtf8("最少金币定倍数"));
    lbfont[2].setCaption(QString::fromUtf8("个人金币数封顶"));

    // Intervals only; no timer is enabled here. For Timerformer being enabled also carries
    // meaning: PrevTrickOnView reports exactly that.
    Timer1.setInterval(1);
    trmMovePai.setInterval(20);
    Timerformer.setInterval(3000);
}

void TableView::wireEvents()
{
    // Looks up links.Entry at each call through this, not once at wiring time, so an Entry
    // supplied later by connect also guards the handlers wired here.
    auto guard = [this](std::function<void()> fn) {
        if (links.Entry)
            links.Entry(fn);
        else
            fn();
    };
    // The event's arguments are captured by value in the inner function, so they stay valid even
    // if Entry runs it after the event has returned.
    cardImage0.MouseDown = [this, guard](int i, int b, int sh, double x, double y) {
        guard([=, this] { cardImage0_MouseDown(i, b, sh, x, y); });
    };
    cardImage0.MouseMove = [this, guard](int i, int b, int sh, double x, double y) {
        guard([=, this] { cardImage0_MouseMove(i, b, sh, x, y); });
    };
    surface.Pic1.MouseDown = [this, guard](int b, int sh, double x, double y) {
        guard([=, this] { Pic1_MouseDown(b, sh, x, y); });
    };
    bombPlayer->MouseDown = [this, guard](int16_t b, int16_t sh, float x, float y) {
        guard([=, this] { bombPlayer_MouseDown(b, sh, x, y); });
    };
    Operation.Click = [this, guard](int i) { guard([=, this] { Operation_Click(i); }); };
    AnNiu.Click = [this, guard](int i) { guard([=, this] { AnNiu_Click(i); }); };
    AnNiu.MouseMove = [this, guard](int i, int, int, double, double) { guard([=, this] { AnNiu_MouseMove(i); }); };
    AnNiu.MouseDown = [this, guard](int i, int, int, double, double) { guard([=, this] { AnNiu_MouseDown(i); }); };
    AnNiu.MouseUp = [this, guard](int i, int, int, double, double) { guard([=, this] { AnNiu_MouseUp(i); }); };
    Operation.MouseMove = [this, guard](int i, int, int, double, double) {
        guard([=, this] { Operation_MouseMove(i); });
    };
    // Both phrase buttons share one set of handlers; w, captured by value, tells them apart as 1
    // or 2.
    for (int w : {1, 2}) {
        platform::Image& img = w == 1 ? imgword1 : imgword2;
        img.MouseMove = [this, guard, w](int, int, double, double) { guard([=, this] { imgword_MouseMove(w); }); };
        img.MouseDown = [this, guard, w](int, int, double, double) { guard([=, this] { imgword_MouseDown(w); }); };
        img.MouseUp = [this, guard, w](int, int, double, double) { guard([=, this] { imgword_MouseUp(w); }); };
    }
    surface.Pic1.MouseMove = [this, guard](int, int, double, double) { guard([this] { Pic1_MouseMove(); }); };
    imgLocation.MouseMove = [this, guard](int, int, double, double) { guard([this] { imgLocation_MouseMove(); }); };
    surface.Pic1.KeyDown = [this, guard](int k, int sh) { guard([=, this] { Pic1_KeyDown(k, sh); }); };
    Chat.KeyDown = [this, guard](int k, int sh) { guard([=, this] { Chat_KeyDown(k, sh); }); };
    GifPlayer->MouseMove = [this, guard](int16_t b, int16_t sh, float x, float y) {
        guard([=, this] { GifPlayer_MouseMove(b, sh, x, y); });
    };
    // The wealth picture and its digits lie side by side and share one handler, so the pointer
    // gets the same response over either.
    Imgwealth.MouseMove = [this, guard](int, int, double, double) { guard([this] { Wealth_MouseMove(); }); };
    lbwealth.MouseMove = [this, guard](int, int, double, double) { guard([this] { Wealth_MouseMove(); }); };
    Timer1.TimerEvent = [this, guard] { guard([this] { Timer1_Timer(); }); };
    trmMovePai.TimerEvent = [this, guard] { guard([this] { trmMovePai_Timer(); }); };
    Timerformer.TimerEvent = [this, guard] { guard([this] { Timerformer_Timer(); }); };
}

// Reads each picture once and then serves it from stills_. An id that fails is not remembered, so
// it is tried again on the next call.
bool TableView::LoadStill(platform::Image& target, int id)
{
    auto it = stills_.find(id);
    if (it == stills_.end()) {
        std::optional<QPixmap> p = platform::LoadStillPicture(id);
        if (!p)
            return false;
        it = stills_.insert(id, *p);
    }
    // Counts the pictures handed to images, cache hits included, not the reads from the resources.
    ++stillLoads_;
    target.setPicture(*it);
    return true;
}

// Without resource data the target is not touched. Nothing is cached here: the bytes are fetched
// at each call.
bool TableView::LoadAnimation(anigif::AniGifControl& target, int id)
{
    std::optional<QByteArray> bytes = platform::ResourceData(id);
    return bytes && target.LoadAnimatedGIF_Array(*bytes);
}

// Any seat other than 0, 1 or 2 gives null, which cardImage passes on.
platform::ControlArray<platform::Image>* TableView::cardArray(int seat)
{
    switch (seat) {
    case 0: return &cardImage0;
    case 1: return &cardImage1;
    case 2: return &cardImage2;
    default: return nullptr;
    }
}

// Null for an unknown seat or an image not made yet, so callers must test the result.
platform::Image* TableView::cardImage(int seat, int index)
{
    auto* a = cardArray(seat);
    return a ? a->find(index) : nullptr;
}

void TableView::playEffect(const char* file)
{
    // An empty EffectsOn counts as switched off, so before the links are connected no sound is
    // asked for.
    if (!links.EffectsOn || !links.EffectsOn())
        return;
    // The file name is appended as it is, which relies on EffectsDir ending with a separator:
    // "fx/" and "a.wav" give "fx/a.wav".
    const QString path = (links.EffectsDir ? links.EffectsDir() : QString()) + QLatin1String(file);
    if (links.PlayMainSound)
        links.PlayMainSound(path, 0);
    if (links.SetMainVolume)
        links.SetMainVolume(3000);
}

void TableView::BringPlatesToFront()
{
    // Each call puts its control in front of the ones before, so the order is the stacking: plate,
    // its text, then the phrase buttons. Were the plate raised last, it would cover its own text.
    imgLocation.ZOrder(0);
    surface.Location.ZOrder(0);
    BringPhraseButtonsToFront();
}

void TableView::BringPhraseButtonsToFront()
{
    imgword1.ZOrder(0);
    imgword2.ZOrder(0);
}

} // namespace table
