// Every pop-up window of the running client against its design, opened as
// the player opens it, at both display scales.
#include "PopupDesign.h"
#include "Utf8.h"
#include "TableRig.h"

#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/Popups.h"
#include "chat/QuickPhrases.h"
#include "chat/ScoreBoard.h"
#include "chat/SpeakBox.h"
#include "flow/Windows.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/Pictures.h"
#include "platform/TextBox.h"
#include "sound/FrmDialect.h"
#include "sound/VosSet.h"

#include <QFile>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace testsupport;
using namespace popupdesign;

namespace {

using Controls = std::map<std::string, platform::Control*>;

// Registers each element as base(0), base(1) and so on, the form the design rows use. The map only
// borrows the pointers; the arrays keep ownership and must stay alive until the rows have been
// checked.
template <class T, size_t N>
void addArray(Controls& m, const std::string& base, std::array<std::unique_ptr<T>, N>& items)
{
    for (size_t i = 0; i < N; ++i)
        m[base + "(" + std::to_string(i) + ")"] = items[i].get();
}

// For a control array the caller gives the count; it must cover the indices the design rows
// mention, or those rows fail as missing.
template <class T>
void addArray(Controls& m, const std::string& base, platform::ControlArray<T>& items, int count)
{
    for (int i = 0; i < count; ++i)
        m[base + "(" + std::to_string(i) + ")"] = items.find(i);
}

// The installed face the design's 宋体 stands for where columns must line up.
bool sameFace(const QString& design, const QString& shown)
{
    return shown == design || (design == u("宋体") && shown == chat::ColumnFont);
}

// QColor::rgb() carries the alpha in its top byte, so opaque white is 0xFFFFFFFF; masking leaves
// 0xFFFFFF, the form Rgb and Bgr produce.
int32_t rgbOf(const QColor& c) { return static_cast<int32_t>(c.rgb() & 0xFFFFFF); }

// Tries the kinds in turn, since the colour is read through each concrete class. An empty result
// lets expectDesign fail the row with a message instead of comparing a made-up colour.
std::optional<QColor> backOf(platform::Control* c)
{
    if (auto* f = dynamic_cast<platform::Form*>(c))
        return f->BackColor();
    if (auto* l = dynamic_cast<platform::Label*>(c))
        return l->BackColor();
    if (auto* l = dynamic_cast<platform::ListBox*>(c))
        return l->BackColor();
    if (auto* t = dynamic_cast<platform::TextBox*>(c))
        return t->BackColor();
    if (auto* p = dynamic_cast<platform::PictureBox*>(c))
        return p->BackColor();
    return std::nullopt;
}

// A control of another kind yields a null pixmap, whose size of 0 by 0 fails a row that expects a
// picture size.
QPixmap pictureOf(platform::Control* c)
{
    if (auto* f = dynamic_cast<platform::Form*>(c))
        return f->Picture();
    if (auto* i = dynamic_cast<platform::Image*>(c))
        return i->Picture();
    if (auto* p = dynamic_cast<platform::PictureBox*>(c))
        return p->Picture();
    return {};
}

// The control as the kind a row's property needs; a control of another kind
// fails the row instead of throwing.
template <class T>
T* as(platform::Control* c, const char* what)
{
    auto* t = dynamic_cast<T*>(c);
    // The failure is non-fatal and the null pointer makes the caller skip just this one cell, so
    // the row's other cells are still checked.
    if (!t)
        ADD_FAILURE() << what << ": the control is not of the kind that has it";
    return t;
}

// One row against the control: what is on the screen (pixels) and what the
// control holds.
void expectDesign(const Design& d, platform::Control* c)
{
    SCOPED_TRACE(d.name);
    // A fatal assertion leaves only this function: the row ends here and expectAll goes on with
    // the next one.
    ASSERT_NE(c, nullptr) << "no such control";
    const double px = d.unit == Unit::Twip ? 1.0 / 15 : 1.0;
    auto* form = dynamic_cast<platform::Form*>(c);
    // A form's own position on the screen is not part of the design, so its rectangle starts at 0,
    // 0; a control's geometry is relative to its parent.
    const QRect shown = form ? QRect(QPoint(), form->widget()->size()) : c->widget()->geometry();
    auto near = [&](double want, int got, const char* what) {
        // The blank has to be caught first: an ordered comparison with NaN is false, so EXPECT_LE
        // would fail each unset cell.
        if (!std::isnan(want)) {
            EXPECT_LE(std::abs(want * px - got), 1.0) << what << ": design " << want * px << " px, shown " << got;
        }
    };
    near(d.left, shown.x(), "left");
    near(d.top, shown.y(), "top");
    near(d.width, shown.width(), "width");
    near(d.height, shown.height(), "height");
    if (d.back != Unset) {
        auto back = backOf(c);
        // Has to be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << "no back colour";
        EXPECT_EQ(rgbOf(*back), d.back) << "back colour";
    }
    if (d.fore != Unset) {
        EXPECT_EQ(rgbOf(c->ForeColor()), d.fore) << "fore colour";
    }
    if (d.font) {
        EXPECT_TRUE(sameFace(u(d.font), c->FontName())) << "font " << c->FontName().toStdString();
    }
    if (!std::isnan(d.points)) {
        EXPECT_DOUBLE_EQ(c->FontSize(), d.points) << "font size";
    }
    if (d.bold != Unset) {
        EXPECT_EQ(c->FontBold(), d.bold == 1) << "bold";
    }
    if (d.maxLength != Unset) {
        if (auto* t = as<platform::TextBox>(c, "max length")) {
            EXPECT_EQ(t->MaxLength(), d.maxLength);
        }
    }
    if (d.enabled != Unset) {
        EXPECT_EQ(c->Enabled(), d.enabled == 1) << "enabled";
    }
    if (d.visible != Unset) {
        EXPECT_EQ(c->Visible(), d.visible == 1) << "visible";
    }
    if (d.border != Unset) {
        if (form) {
            EXPECT_EQ(form->Borderless(), d.border == 0) << "border";
        } else if (auto* l = as<platform::Label>(c, "border")) {
            EXPECT_EQ(l->BorderStyle(), d.border) << "border";
        }
    }
    if (d.pictureWidth != Unset) {
        EXPECT_EQ(pictureOf(c).size(), QSize(d.pictureWidth, d.pictureHeight)) << "picture";
    }
    if (d.caption) {
        if (form) {
            EXPECT_EQ(form->Caption(), u(d.caption)) << "caption";
        } else if (auto* l = as<platform::Label>(c, "caption")) {
            EXPECT_EQ(l->Caption(), u(d.caption)) << "caption";
        }
    }
    if (d.transparent != Unset) {
        if (auto* l = as<platform::Label>(c, "transparent")) {
            EXPECT_EQ(l->BackStyle() == 0, d.transparent == 1) << "transparent";
        }
    }
    if (d.stretch != Unset) {
        if (auto* i = as<platform::Image>(c, "stretch")) {
            EXPECT_EQ(i->Stretch(), d.stretch == 1) << "stretch";
        }
    }
    if (d.inTaskbar != Unset) {
        if (auto* f = as<platform::Form>(c, "taskbar")) {
            EXPECT_EQ(f->ShowInTaskbar(), d.inTaskbar == 1) << "taskbar";
        }
    }
    if (d.ownPointer != Unset) {
        EXPECT_EQ(c->MousePointer() == platform::Pointer::Custom, d.ownPointer == 1) << "pointer";
    }
    if (d.centred != Unset) {
        if (auto* l = as<platform::Label>(c, "alignment")) {
            EXPECT_EQ(l->Alignment() == 2, d.centred == 1) << "alignment";
        }
    }
    if (d.tip) {
        EXPECT_EQ(c->ToolTipText(), u(d.tip)) << "tooltip";
    }
    if (d.still != Unset) {
        auto want = platform::LoadStillPicture(d.still);
        ASSERT_TRUE(want.has_value()) << "no picture " << d.still;
        // Both sides are brought to one pixel format, so that equal pictures stored in different
        // formats still compare equal.
        EXPECT_EQ(pictureOf(c).toImage().convertToFormat(QImage::Format_ARGB32),
                  want->toImage().convertToFormat(QImage::Format_ARGB32))
            << "picture " << d.still;
    }
    if (d.topMost != Unset) {
        if (auto* f = as<platform::Form>(c, "topmost")) {
            EXPECT_EQ(f->TopMost(), d.topMost == 1) << "topmost";
        }
    }
}

// Takes the table by reference so that N, and with it the row count, comes from the type. The
// controls named by the rows for this scale must be in the map beforehand.
template <size_t N>
void expectAll(const Design (&rows)[N], const Controls& controls, bool large)
{
    int checked = 0;
    for (const Design& d : rows) {
        if ((d.at == At::Large && !large) || (d.at == At::Small && large))
            continue;
        auto it = controls.find(d.name);
        // A name without a control is passed on as null, which turns it into a failure instead of
        // a silent skip.
        expectDesign(d, it == controls.end() ? nullptr : it->second);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

void moveOver(QWidget* w)
{
    const QPoint at(3, 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, {});
    // Delivered straight to the widget and handled before sendEvent returns, so the callers can
    // check at once for the window the hover opens. The real pointer stays where it is, and no
    // button is down.
    QApplication::sendEvent(w, &move);
}

// 19: a quick phrase, list 1 number 1, from the seat bit at 6; text from 16.
protocol::Frame QuickPhraseFrame(uint8_t seatBit)
{
    protocol::Frame f;
    f.bytes[3] = 19;
    f.bytes[6] = seatBit;
    f.bytes[9] = 1;
    f.bytes[15] = 1;
    f.bytes[16] = 'x';
    return f;
}

// Where a window is grabbed for a look: the build tree.
// A borderless window shows its picture to the corners, not the form's
// plain background.
void expectPictureToItsCorners(platform::Form& form)
{
    const QImage picture = form.Picture().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shot = form.widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The last pixel lies one short of the size: a picture of 115 by 26 has its corners at x 0 and
    // 114, y 0 and 25. The same points are read from the grabbed window, so it must be as large as
    // its picture.
    const int r = picture.width() - 1, b = picture.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)}) {
        // A see-through corner would let the background show, and the comparison after it could
        // not hold the window to the picture's colour.
        EXPECT_EQ(qAlpha(picture.pixel(p)), 255) << p.x() << "," << p.y();
        EXPECT_EQ(shot.pixel(p), picture.pixel(p)) << p.x() << "," << p.y();
    }
}

void grab(platform::Form& form, const std::string& name, bool large)
{
    // The scale is in the name because both runs save the same windows: popup_talk_large.png and
    // popup_talk_small.png must not overwrite each other.
    const std::string file = "popup_" + name + (large ? "_large" : "_small") + ".png";
    form.widget()->grab().save(ArtifactPath(QString::fromStdString(file)));
}

// Runs each test once per display size on its own table. The members are initialised in the order
// they stand: v refers into t, so t has to come first.
struct PopupDesign : ::testing::TestWithParam<std::pair<int, int>> {
    TableRig t{GetParam().first, GetParam().second, [](const QDir& program) {
                   // The settings the design rows count on: one phrase in each list, and three
                   // dialects with number 1 as the default, which is why Lbl_dialect(0) is
                   // expected in red and the other two in yellow.
                   WriteFile(program.filePath("chat.ini"), "[Phrase1]\nnum=1\n1=hello\n[Phrase2]\nnum=1\n1=bye\n");
                   WriteFile(program.filePath("dialect.ini"), "[dialect1]\nnum=3\n1=aa\n2=bb\n3=cc\n[default]\n"
                                                              "num=1\n[dialect2]\nnum=3\n1=10\n2=11\n3=12\n");
               }};
    table::TableView& v = t.view();
    bool large = GetParam().first >= 1024;

    void SetUp() override
    {
        // The tests start from a seated player and a table on view; the one that needs a running
        // hand deals it itself.
        t.seat();
        t.showTable();
    }
    chat::Chat& chat() { return t.rig.client->chat(); }
};

TEST_P(PopupDesign, ChatLogAndQuickPhrases)
{
    v.AnNiu.Click(1);
    chat::Talk& talk = chat().talk();
    ASSERT_TRUE(talk.Visible());
    Controls m{{"Talk", &talk.form}, {"Talk.Text1", &talk.Text1}, {"Talk.Pic1", &talk.Pic1},
               {"Talk.Label1", &talk.Label1}};
    grab(talk.form, "talk", large);
    v.imgword1.Click();
    chat::huifu& phrases = chat().phrases();
    ASSERT_TRUE(phrases.Visible());
    m.insert({{"huifu", &phrases.form}, {"huifu.List1", &phrases.List1}, {"huifu.List2", &phrases.List2},
              {"huifu.Pic1", &phrases.Pic1}, {"huifu.Label1", &phrases.Label1}});
    grab(phrases.form, "huifu", large);
    // One call after both windows are open: ChatWindows has rows for Talk and huifu, and a row
    // whose control is not in the map yet would fail.
    expectAll(ChatWindows, m, large);
}

TEST_P(PopupDesign, SpeechBubbles)
{
    Controls m;
    // Seat bits rather than seat numbers, as the frame carries them: seats 0, 1 and 2 are 1, 2 and
    // 4.
    const uint8_t bits[3] = {1, 2, 4};
    for (int16_t seat = 0; seat < 3; ++seat) {
        t.dispatch(QuickPhraseFrame(bits[seat]));
        chat::frmSpeakBox* box = chat().speakBoxes().find(seat);
        ASSERT_NE(box, nullptr) << seat;
        const std::string name = "frmSpeakBox(" + std::to_string(seat) + ")";
        m[name] = &box->form;
        m[name + ".labPhrase"] = &box->labPhrase;
        m[name + ".picSplash"] = &box->picSplash;
        EXPECT_EQ(box->form.Tag(), QString::number(seat) + "speak");
    }
    expectAll(Bubbles, m, large);
}

TEST_P(PopupDesign, ScoreHistoryAndPlayerCard)
{
    v.AnNiu.Click(5);
    chat::Score& score = chat().score();
    ASSERT_TRUE(score.Visible());
    Controls m{{"Score", &score.form}, {"Score.Image1(0)", &score.Image1}};
    addArray(m, "Score.Tou", score.Tou);
    addArray(m, "Score.ID", score.ID);
    // Index 3 is passed over because the design has no row for it; the list equals the State rows
    // of Boards.
    for (int i : {0, 1, 2, 4, 5, 6})
        m["Score.State(" + std::to_string(i) + ")"] = score.State(i);
    grab(score.form, "score", large);

    chat::Hero& hero = chat().hero();
    EXPECT_FALSE(hero.Visible()) << "the history board is designed hidden";
    v.AnNiu.Click(6);
    ASSERT_TRUE(hero.Visible());
    m.insert({{"Hero", &hero.form}, {"Hero.Num", hero.Num.get()}, {"Hero.Image1(0)", &hero.Image1}});
    addArray(m, "Hero.Grade", hero.Grade);
    addArray(m, "Hero.Tou", hero.Tou);
    addArray(m, "Hero.ID", hero.ID);
    addArray(m, "Hero.sunScore", hero.sunScore);
    grab(hero.form, "hero", large);

    // Hovering over portrait 1 is what opens the player card, so no click is sent.
    moveOver(v.Tou.find(1)->widget());
    chat::Information& card = chat().information();
    ASSERT_TRUE(card.Visible());
    m["Information"] = &card.form;
    // The member is Caption but the rows say caption, and the lookup is case-sensitive.
    addArray(m, "Information.caption", card.Caption);
    addArray(m, "Information.Inf", card.Inf);
    grab(card.form, "information", large);
    expectAll(Boards, m, large);
}

TEST_P(PopupDesign, SettingsDialectChooserAndTip)
{
    v.AnNiu.Click(3);
    sound::VosSet& set = t.rig.client->sound().vosSet();
    ASSERT_TRUE(set.Visible());
    Controls m{{"VosSet", &set.form}};
    addArray(m, "VosSet.Command1", set.Command1, 2);
    addArray(m, "VosSet.Command2", set.Command2, 4);
    grab(set.form, "vosset", large);
    // The chooser is reached from inside the settings dialog, so that dialog is opened first.
    set.Command2.Click(0);
    sound::FrmDialect& chooser = t.rig.client->sound().frmDialect();
    ASSERT_TRUE(chooser.Visible());
    m["FrmDialect"] = &chooser.form;
    addArray(m, "FrmDialect.Lbl_dialect", chooser.Lbl_dialect, 3);
    addArray(m, "FrmDialect.Img_scr", chooser.Img_scr, 2);
    grab(chooser.form, "dialect", large);
    // The tip appears on hovering over a dialect name, so the move has to come before the tip is
    // fetched and its form registered.
    moveOver(chooser.Lbl_dialect[0].widget());
    ASSERT_NE(chooser.tip(), nullptr);
    ASSERT_TRUE(chooser.tip()->form.Visible());
    m["frmTiShi"] = &chooser.tip()->form;
    expectAll(SoundWindows, m, large);
    expectPictureToItsCorners(chooser.tip()->form);
}

TEST_P(PopupDesign, LeaveDialogs)
{
    v.AnNiu.Click(8);
    shell::ExitWindow* exit = t.rig.form().dialogs.exitWindow();
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->form.Visible());
    Controls m{{"frmExit", &exit->form},
               {"frmExit.Pic1", &exit->Pic1},
               {"frmExit.Pic2", &exit->Pic2},
               {"frmExit.pbCloseMe", &exit->pbCloseMe},
               {"frmExit.pbCancel", &exit->pbCancel}};
    grab(exit->form, "exit", large);
    t.rig.form().ShowOtherExit(u("有人离开了"));
    shell::OtherExitWindow* other = t.rig.form().dialogs.otherExitWindow();
    ASSERT_NE(other, nullptr);
    m.insert({{"frmOtherExit", &other->form},
              {"frmOtherExit.Label1", &other->Label1},
              {"frmOtherExit.imgOK", &other->imgOK},
              {"frmOtherExit.imgCancel", &other->imgCancel}});
    grab(other->form, "other_exit", large);
    expectAll(LeaveDialogs, m, large);
}

TEST_P(PopupDesign, InterpretationChooser)
{
    t.deal();
    auto& comb = t.rig.fl().Comb;
    // Cleared first so that nothing from the deal remains, then filled by hand: five readings fill
    // one page of four lines and leave one for the next page, which the design rows assume.
    comb = {};
    comb.CombCount = 5;
    for (int r = 0; r < 5; ++r) {
        comb.CombResult[r][0] = 2;
        // Gives each reading its own value in elements 5 and 6: 3 for the first, up to 7 for the
        // fifth.
        comb.CombResult[r][5] = comb.CombResult[r][6] = static_cast<int16_t>(3 + r);
    }
    t.rig.fl().OpenChooser();
    flow::Chooser* c = t.rig.fl().chooserWindow();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->form.Visible());
    Controls m{{"frmSelect", &c->form}, {"frmSelect.lbNext", &c->lbNext}, {"frmSelect.lbCancel", &c->lbCancel}};
    addArray(m, "frmSelect.lbSelect", c->lbSelect);
    grab(c->form, "select", large);
    expectAll(Chooser, m, large);
}

TEST_P(PopupDesign, IllegalPlayNotice)
{
    flow::IllegalPlayNotice& notice = t.rig.fl().notice();
    notice.show();
    ASSERT_EQ(notice.form.widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
        << "the close area is its only control";
    Controls m{{"ChuPai", &notice.form}, {"ChuPai.Label1", &notice.Label1}};
    grab(notice.form, "notice", large);
    expectAll(Notice, m, large);
    expectPictureToItsCorners(notice.form);
}

// The limit of 1024 is the one the fixture uses for large, so the suffix in the test name tells
// which rows were applied.
INSTANTIATE_TEST_SUITE_P(BothScales, PopupDesign,
                         ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });

} // namespace
