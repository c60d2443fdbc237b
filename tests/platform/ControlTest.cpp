/*
 * Checks the controls laid over Qt widgets: placement in the container's units, mouse and key
 * events, stacking, pictures, captions, fonts, lists and text boxes. The helpers send Qt events
 * straight to a widget, and the tests compare what the control's handlers received or what the
 * widget then shows. Positions are kept as the doubles given and rounded only when the widget is
 * placed, so tests look at both the control's properties and the widget's geometry. A form
 * measures in twips, 15 to a pixel, and the table surface in pixels. The font tests need the named
 * faces to be installed.
 */
#include "platform/ControlKeys.h"
#include "platform/Fonts.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"
#include "platform/Units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Qt reports the buttons still down after the event: a release no longer includes its own
    // button, while a press does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), b, held, mods);
    // sendEvent delivers before it returns, so the handlers have run by the next line and the
    // event can live on the stack.
    QApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, at, b);
    mouse(w, QEvent::MouseButtonRelease, at, b);
}

// Sends the press alone, with no release after it. The text is what a text box would insert; a key
// without text types nothing.
void key(QWidget* w, int qtKey, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(w, &e);
}

QPixmap solid(int w, int h, QColor c = Qt::red)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// A stretched image fills the rectangle it is given, whatever its picture.
void stretchAt(Image& img, double l, double t, double w, double h)
{
    img.setStretch(true);
    img.Move(l, t, w, h);
}

// A window holding the table surface, whose scale is the pixel.
struct Table {
    Form form;
    PictureBox pic{form};
    Table()
    {
        // At 15 twips to a pixel the form is 400 x 300 pixels, and the surface below lies at 8,20
        // with a size of 300 x 200.
        form.Move(0, 0, 15 * 400, 15 * 300);
        pic.setScaleMode(Scale::Pixel);
        pic.Move(15 * 8, 15 * 20, 15 * 300, 15 * 200);
    }
};

} // namespace

TEST(Units, EdgesAreRoundedNotSizes)
{
    struct Case {
        double l, t, w, h;
        Scale s;
        QRect px;
    };
    // Each edge is rounded by itself and the size is what lies between. In the second case 7/15
    // and 29/15 give 0 and 2, so the width is 2, while 8/15 and 30/15 give 1 and 2, so the height
    // is 1, although both sizes are 22 twips. A negative width becomes 0.
    const std::vector<Case> cases = {
        {150, 300, 600, 450, Scale::Twip, QRect(10, 20, 40, 30)},
        {7, 8, 22, 22, Scale::Twip, QRect(0, 1, 2, 1)},     // 0.47..1.93 px, 0.53..2 px
        {445.3125, 574.21875, 50, 30, Scale::Pixel, QRect(445, 574, 50, 30)},
        {716, 705.5, 60, 30, Scale::Pixel, QRect(716, 706, 60, 30)},
        {10.4, 0, 10.2, 5, Scale::Pixel, QRect(10, 0, 11, 5)},  // right edge 20.6 -> 21
        {5, 5, -3, 4, Scale::Pixel, QRect(5, 5, 0, 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toPixelRect(c.l, c.t, c.w, c.h, c.s), c.px) << c.l << "," << c.t;

    // Two controls that touch in design units touch on screen.
    const QRect a = toPixelRect(0, 0, 10.5, 5, Scale::Pixel);
    const QRect b = toPixelRect(10.5, 0, 10, 5, Scale::Pixel);
    // QRect::right() is the last pixel inside, one less than the edge. The shared edge 10.5 rounds
    // to 11 for both, so a ends at pixel 10 and b starts at 11.
    EXPECT_EQ(a.right() + 1, b.left());
}

TEST(Units, BgrColours)
{
    // The lowest byte is red and the third is blue: C0 FF FF read from the top becomes red FF,
    // green FF, blue C0.
    EXPECT_EQ(colorFromBgr(0x00C0FFFF), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(colorFromBgr(0x0080FF80), QColor(0x80, 0xFF, 0x80));
    EXPECT_EQ(bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(Control, GeometryIsKeptAsGivenAndPlacedInTheContainersUnits)
{
    Table t;
    Image onForm(t.form);
    onForm.Move(150, 300, 600, 450);
    EXPECT_EQ(onForm.widget()->geometry(), QRect(10, 20, 40, 30));
    EXPECT_EQ(t.pic.widget()->geometry(), QRect(8, 20, 300, 200));

    Image onTable(t.pic);
    stretchAt(onTable, 445.3125, 574.21875, 70.3125, 93.75);
    // The properties give back the fractions unchanged; only the widget gets whole pixels.
    EXPECT_DOUBLE_EQ(onTable.Left(), 445.3125);
    EXPECT_DOUBLE_EQ(onTable.Top(), 574.21875);
    EXPECT_DOUBLE_EQ(onTable.Width(), 70.3125);
    // Edges 445.3125..515.625 and 574.21875..667.96875 round to 445..516, 574..668.
    EXPECT_EQ(onTable.widget()->geometry(), QRect(445, 574, 71, 94));

    // Changing the container's scale re-places what is on it.
    t.pic.setScaleMode(Scale::Twip);
    // The same numbers now count as twips: 445.3125/15 = 29.69 and 515.625/15 = 34.38 give 30 to
    // 34, while 574.21875/15 = 38.28 and 667.96875/15 = 44.53 give 38 to 45. The size is therefore
    // 4 x 7.
    EXPECT_EQ(onTable.widget()->geometry(), QRect(30, 38, 4, 7));
}

TEST(Image, UnstretchedTakesThePicturesSizeStretchedKeepsItsOwn)
{
    Table t;
    Image img(t.pic);
    img.Move(10, 10, 50, 30);
    img.setPicture(solid(60, 31));
    // The 50 x 30 given by Move is overruled as soon as an unstretched image gets a picture.
    EXPECT_DOUBLE_EQ(img.Width(), 60);
    EXPECT_DOUBLE_EQ(img.Height(), 31);

    // On a twip container the picture's size is in twips.
    Image onForm(t.form);
    onForm.setPicture(solid(60, 31));
    // 60 x 31 pixels at 15 twips each are 900 x 465.
    EXPECT_DOUBLE_EQ(onForm.Width(), 900);
    EXPECT_DOUBLE_EQ(onForm.Height(), 465);

    Image stretched(t.pic);
    stretchAt(stretched, 0, 0, 81, 81);
    stretched.setPicture(solid(20, 10, Qt::blue));
    EXPECT_DOUBLE_EQ(stretched.Width(), 81);
    t.form.Show();
    const QImage shot = stretched.widget()->grab().toImage();
    // The last pixel of the 81 x 81 box, well outside the picture's own 20 x 10, so it is blue
    // only if the picture was scaled.
    EXPECT_EQ(shot.pixelColor(80, 80), QColor(Qt::blue));   // the picture fills it

    // Clearing keeps the size; turning stretching off takes the picture's.
    stretched.setPicture(QPixmap());
    EXPECT_DOUBLE_EQ(stretched.Width(), 81);
    stretched.setPicture(solid(20, 10));
    // Takes effect on the picture already there; no new setPicture is needed for the size to
    // change.
    stretched.setStretch(false);
    EXPECT_DOUBLE_EQ(stretched.Width(), 20);
    EXPECT_DOUBLE_EQ(stretched.Height(), 10);

    // A picture taken from another control.
    Image copy(t.pic);
    copy.setPicture(img.Picture());
    EXPECT_EQ(copy.Picture().size(), QSize(60, 31));
}

TEST(Control, MouseEventsGiveButtonShiftAndContainerUnits)
{
    Table t;
    Image onForm(t.form);
    stretchAt(onForm, 150, 300, 600, 450);
    Image onTable(t.pic);
    stretchAt(onTable, 100.5, 50, 40, 40);

    std::vector<std::string> log;
    // Makes a handler that logs button, shift state and position behind a label. The label is kept
    // as a pointer, so it has to be a string literal, and log must outlive the controls' events.
    // Coordinates are cut to whole numbers.
    auto rec = [&log](const char* what) {
        return [&log, what](int b, int s, double x, double y) {
            log.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                          std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
    };
    onForm.MouseDown = rec("form-img down");
    onTable.MouseDown = rec("table-img down");
    onTable.MouseUp = rec("table-img up");
    onTable.MouseMove = rec("table-img move");
    onTable.Click = [&] { log.push_back("click"); };
    t.pic.MouseDown = rec("pic down");
    t.form.MouseDown = rec("form down");

    // Coordinates count from the control's own corner but in its container's units: pixel 3,4 on
    // the twip form becomes 45,60.
    mouse(onForm.widget(), QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton);
    mouse(onTable.widget(), QEvent::MouseButtonPress, QPoint(3, 4), Qt::RightButton, Qt::ShiftModifier);
    mouse(onTable.widget(), QEvent::MouseButtonRelease, QPoint(3, 4), Qt::RightButton);
    click(onTable.widget(), QPoint(5, 6));
    // No button is down, so the move reports button 0; the Control key gives shift state 2.
    mouse(onTable.widget(), QEvent::MouseMove, QPoint(7, 8), Qt::NoButton, Qt::ControlModifier);
    // The table picture itself measures its own events in pixels, the
    // window in twips.
    mouse(t.pic.widget(), QEvent::MouseButtonPress, QPoint(2, 3), Qt::LeftButton);
    mouse(t.form.widget(), QEvent::MouseButtonPress, QPoint(2, 3), Qt::RightButton);

    // Left is button 1 and right is 2; Shift is 1 and Control 2. The presses on the images leave
    // no extra "pic down" or "form down" line, so an event handled by a control does not go on to
    // its container.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "form-img down 1 0 45,60",
                       "table-img down 2 1 3,4",
                       "table-img up 2 0 3,4",   // a right click is no Click
                       "table-img down 1 0 5,6",
                       "table-img up 1 0 5,6",
                       "click",
                       "table-img move 0 2 7,8",
                       "pic down 1 0 2,3",
                       "form down 2 0 30,45",
                   }));
}

TEST(Control, ReleaseOutsideIsNoClickAndDisabledGetsNoEvents)
{
    Table t;
    Image img(t.pic);
    stretchAt(img, 0, 0, 20, 20);
    int clicks = 0, downs = 0;
    img.Click = [&] { ++clicks; };
    img.MouseDown = [&](int, int, double, double) { ++downs; };
    mouse(img.widget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    // The image is 20 pixels wide, so x = 50 is outside it and the press and release make no
    // click.
    mouse(img.widget(), QEvent::MouseButtonRelease, QPoint(50, 5), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    img.setEnabled(false);
    click(img.widget(), QPoint(5, 5));
    // The one press from before the image was disabled; the click after it added nothing.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);
}

TEST(Control, DoubleClickWithoutHandlerIsASecondPress)
{
    Table t;
    Image img(t.pic);
    stretchAt(img, 0, 0, 20, 20);
    int downs = 0, dbl = 0;
    img.MouseDown = [&](int, int, double, double) { ++downs; };
    // Qt sends a double-click event in place of the second press, so without a DblClick handler it
    // has to count as MouseDown or fast clicking would lose presses.
    mouse(img.widget(), QEvent::MouseButtonDblClick, QPoint(1, 1), Qt::LeftButton);
    EXPECT_EQ(downs, 1);
    // With a handler set, the same event goes to DblClick alone and MouseDown stays at 1.
    img.DblClick = [&] { ++dbl; };
    mouse(img.widget(), QEvent::MouseButtonDblClick, QPoint(1, 1), Qt::LeftButton);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(dbl, 1);
}

TEST(ControlKeys, QtKeysMapToVirtualKeyCodes)
{
    // Letters and digits map to their ASCII codes, both Enter keys give 13, and a key without a
    // code gives 0.
    const std::vector<std::pair<int, int>> cases = {
        {Qt::Key_F1, 112}, {Qt::Key_F12, 123}, {Qt::Key_Escape, 27}, {Qt::Key_Alt, 18},
        {Qt::Key_C, 67},   {Qt::Key_A, 65},    {Qt::Key_0, 48},      {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13}, {Qt::Key_Space, 32}, {Qt::Key_Left, 37}, {Qt::Key_Delete, 46},
        {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_unknown, 0},
    };
    for (auto [qt, vk] : cases)
        EXPECT_EQ(virtualKeyFromQt(qt), vk) << qt;
    // The states add up as bits: Shift 1 and Alt 4 make 5.
    EXPECT_EQ(shiftFromQt(Qt::ShiftModifier | Qt::AltModifier), 5);
}

TEST(Control, KeysReachTheFocusedControlOnly)
{
    Table t;
    TextBox chat(t.pic);
    chat.Move(10, 10, 100, 20);
    std::vector<std::string> log;
    t.pic.KeyDown = [&](int k, int s) { log.push_back("pic " + std::to_string(k) + " " + std::to_string(s)); };
    chat.KeyDown = [&](int k, int) { log.push_back("chat " + std::to_string(k)); };
    // The character is passed by reference: the handler may change it, and setting it to 0 keeps
    // it out of the box. KeyDown has run by then, so "x" leaves both "chat 88" and "press 120" in
    // the log though it never appears in the text.
    chat.KeyPress = [&](int& a) {
        log.push_back("press " + std::to_string(a));
        if (a == 'x')
            a = 0;   // kept back from the box
    };

    key(t.pic.widget(), Qt::Key_F1);
    key(t.pic.widget(), Qt::Key_C, "c", Qt::AltModifier);
    // F1 in the chat box is the box's, not the table's as well.
    key(chat.widget(), Qt::Key_F1);
    key(chat.widget(), Qt::Key_X, "x");
    key(chat.widget(), Qt::Key_A, "a");
    // Return raises KeyPress with 13 like any other character but adds nothing to the text, which
    // stays "a".
    key(chat.widget(), Qt::Key_Return, "\r");

    EXPECT_EQ(log, (std::vector<std::string>{"pic 112 0", "pic 67 4", "chat 112", "chat 88", "press 120",
                                             "chat 65", "press 97", "chat 13", "press 13"}));
    EXPECT_EQ(chat.Text(), "a");
}

TEST(Control, ZOrderDecidesWhichControlIsOnTop)
{
    Table t;
    Image a(t.pic), b(t.pic);
    stretchAt(a, 10, 10, 30, 30);
    stretchAt(b, 10, 10, 30, 30);
    QWidget* surface = t.pic.widget();
    // With the same rectangle for both, the control made later lies on top.
    EXPECT_EQ(surface->childAt(20, 20), b.widget());
    // ZOrder(0) brings a control to the front and ZOrder(1) sends it to the back.
    a.ZOrder(0);
    EXPECT_EQ(surface->childAt(20, 20), a.widget());
    a.ZOrder(1);
    EXPECT_EQ(surface->childAt(20, 20), b.widget());
    // childAt passes over hidden widgets, so the control beneath is found although the stacking
    // did not change.
    b.setVisible(false);
    EXPECT_EQ(surface->childAt(20, 20), a.widget());
    EXPECT_FALSE(b.Visible());
}

TEST(Control, TextsFromOthersShowAsPlainText)
{
    Table t;
    Label name(t.pic);
    name.setCaption("<b>甲</b>");
    name.setToolTipText("财富加倍 ×<img src=x>");
    auto* ql = static_cast<QLabel*>(name.widget());
    // By default a QLabel guesses the format and would show this caption as bold text without its
    // tags.
    EXPECT_EQ(ql->textFormat(), Qt::PlainText);
    EXPECT_EQ(ql->text(), "<b>甲</b>");
    EXPECT_EQ(name.ToolTipText(), "财富加倍 ×<img src=x>");
    // Qt tooltips have no plain-text setting and render whatever looks like markup. The widget
    // therefore holds an escaped text, while ToolTipText() returns what was set.
    EXPECT_FALSE(name.widget()->toolTip().contains("<img"));
    EXPECT_TRUE(name.widget()->toolTip().contains("&lt;img src=x&gt;"));
}

TEST(Label, AutoSizeFollowsTheCaptionAndFont)
{
    Table t;
    Label l(t.pic);
    l.setAutoSize(true);
    l.setCaption("正在连接服务器...");
    const double w1 = l.Width();
    EXPECT_GT(w1, 20);
    l.setFontSize(18);
    // A change of font measures the caption again, without setting it anew.
    EXPECT_GT(l.Width(), w1);
    l.setCaption("a");
    EXPECT_LT(l.Width(), w1);

    Label wrapped(t.pic);
    wrapped.Move(0, 0, 40.5, 10);
    wrapped.setWordWrap(true);
    wrapped.setAutoSize(true);
    wrapped.setCaption("一二三四五六七八九十一二三四五六七八九十");
    // With word wrap the width stays as given, fraction included, and only the height follows the
    // text.
    EXPECT_DOUBLE_EQ(wrapped.Width(), 40.5);
    EXPECT_GT(wrapped.Height(), 30);
}

// A control takes only the ways it carries out: a list's way is no way
// for a label, nor a label's for a list.
template <class C, class Way>
concept TakesWay = requires(C& c, Way w) { c.setOverflow(w); };
// The concept only asks whether the call compiles, so a wrong overflow type accepted by either
// control stops the build here.
static_assert(TakesWay<Label, LabelOverflow> && !TakesWay<Label, ListOverflow>);
static_assert(TakesWay<ListBox, ListOverflow> && !TakesWay<ListBox, LabelOverflow>);

// Wrap cuts a caption into rows at the box's width, inside a word longer
// than a row, and grows the box to their height; GrowLeft keeps the right
// edge where the label is placed, after a move too.
TEST(Label, WrapCutsInsideALongWordAndGrowLeftKeepsTheRightEdge)
{
    Table t;
    Label wrapped(t.pic);
    wrapped.Move(10, 10, 60, 10);
    wrapped.setOverflow(LabelOverflow::Wrap);
    const QString word = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF");
    wrapped.setCaption(word + QStringLiteral(" end."));
    const auto* q = static_cast<QLabel*>(wrapped.widget());
    // The rows are made by line breaks put into the widget's text, while Caption() still returns
    // the text as it was set.
    const QStringList rows = q->text().split(QLatin1Char('\n'));
    ASSERT_GT(rows.size(), 2);
    // Joining the rows gives back the caption, so the cuts add breaks but drop no character, not
    // even the space before "end.".
    EXPECT_EQ(rows.join(QString()), wrapped.Caption());
    EXPECT_TRUE(rows.last().endsWith(QStringLiteral(" end."))) << rows.last().toStdString();
    // Measured without outer spaces, since a space at the end of a row shows nothing and may hang
    // over the edge.
    for (const QString& row : rows)
        EXPECT_LE(q->fontMetrics().horizontalAdvance(row.trimmed()), 60) << row.toStdString();
    EXPECT_DOUBLE_EQ(wrapped.Width(), 60);
    EXPECT_GE(wrapped.Height(), rows.size() * q->fontMetrics().height());
    EXPECT_EQ(wrapped.OverflowPixels(), 0);

    Label grown(t.pic);
    grown.Move(200, 10, 40, 20);
    grown.setOverflow(LabelOverflow::GrowLeft);
    grown.setCaption(QStringLiteral("一二三四五六七八九十"));
    const QRect box = grown.widget()->geometry();
    // The placed box runs from 200 to 240, and right() is the last pixel inside it, 239. The
    // caption needs more than 40 pixels, so the box grows to the left of 200.
    EXPECT_EQ(box.right(), 239);
    EXPECT_LE(box.left(), 240 - q->fontMetrics().horizontalAdvance(QStringLiteral("一二三四五六七八九十")));
    grown.Move(150, 10);
    // The move counts from the placed box and not the grown one: 150 + 40 makes the right edge
    // 190, the last pixel 189.
    EXPECT_EQ(grown.widget()->geometry().right(), 189);
    EXPECT_EQ(grown.widget()->geometry().width(), box.width());
    grown.setCaption(QStringLiteral("一"));
    // A caption that fits brings back the placed box, so growing never overwrote the width of 40.
    EXPECT_EQ(grown.widget()->geometry(), QRect(150, 10, 40, 20));
}

// Each design face is shown in an installed free face of its kind, found
// by fontconfig under the design's own name.
TEST(Fonts, DesignFontsShowInAFaceOfTheirKind)
{
    struct Case {
        const char* design;
        const char* face;
    };
    const Case cases[] = {{"宋体", "AR PL UMing CN"},       {"新宋体", "AR PL UMing CN"},
                          {"黑体", "WenQuanYi Zen Hei"},     {"幼圆", "WenQuanYi Micro Hei"},
                          {"隶书", "AR PL UKai CN"},         {"华文新魏", "AR PL UKai CN"}};
    Table t;
    for (const Case& c : cases) {
        const QString design = QString::fromUtf8(c.design);
        EXPECT_EQ(mapFontName(design), c.face) << c.design;
        Label l(t.pic);
        l.setFontName(design);
        l.setFontSize(14.25);
        l.setFontBold(true);
        // The control goes on reporting the design's name; the replacement is visible only in the
        // widget's font.
        EXPECT_EQ(l.FontName(), design);
        // QFontInfo names the face Qt really matched, where the QFont would just repeat the one
        // requested.
        EXPECT_EQ(QFontInfo(l.widget()->font()).family(), c.face) << c.design << ": is the face installed?";
        EXPECT_TRUE(l.widget()->font().bold());
        EXPECT_DOUBLE_EQ(l.widget()->font().pointSizeF(), 14.25);
    }
    // A name that is not one of the design faces passes through unchanged.
    EXPECT_EQ(mapFontName("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(mapFontName(""), "AR PL UMing CN");
}

TEST(Fonts, MissingFacesAreNamedWithTheirPackages)
{
    const QStringList all{"AR PL UMing CN", "AR PL UKai CN", "WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "DejaVu Sans"};
    EXPECT_EQ(MissingFacesNote(all, true), "");
    EXPECT_EQ(MissingFacesNote(QFontDatabase::families(), true), "") << "are the faces installed?";
    // The flag says whether the system has any Chinese face at all. It picks the opening words,
    // "no Chinese face is installed" or "some are missing"; the list of missing faces comes from
    // the names.
    const QString none = MissingFacesNote({"DejaVu Sans"}, false);
    EXPECT_TRUE(none.startsWith("no Chinese face is installed, so its text shows as boxes (missing: AR PL UMing CN, "))
        << none.toStdString();
    for (const char* pkg : {"fonts-arphic-uming", "fonts-arphic-ukai", "fonts-wqy-zenhei", "fonts-wqy-microhei"})
        EXPECT_TRUE(none.contains(pkg)) << pkg;
    // Another Chinese face stands in where none of the table's is.
    EXPECT_TRUE(MissingFacesNote({"Noto Sans CJK SC"}, true).startsWith("some of the table's Chinese faces are missing"));
    // The family in lower case still counts as installed, so names are compared without regard to
    // case and only the other two faces and their packages are listed.
    const QString some = MissingFacesNote({"AR PL UMing CN", "wenquanyi micro hei"}, true);
    EXPECT_EQ(some, "some of the table's Chinese faces are missing, others stand in (missing: AR PL UKai CN, "
                    "WenQuanYi Zen Hei; Debian's packages fonts-arphic-ukai fonts-wqy-zenhei install them)");
    EXPECT_EQ(some.count('\n'), 0);
}

// The Song face's half-width characters are all one width and a Chinese
// character two, bold too: padded rows line up as columns.
TEST(Fonts, SongFaceKeepsColumns)
{
    for (bool bold : {false, true}) {
        QFont f = makeFont(QString::fromUtf8("宋体"), 10.5, bold);
        // A fixed pixel size makes the widths independent of the screen's resolution; 10.5 points
        // are 14 pixels at 96 dpi.
        f.setPixelSize(14);
        const QFontMetrics m(f);
        const int half = m.horizontalAdvance(QLatin1Char('0'));
        // Includes the narrowest and widest shapes, such as "i", ":" and "W", which differ in
        // width in a proportional face.
        for (QChar ch : QStringLiteral(" -0123456789WMil:"))
            EXPECT_EQ(m.horizontalAdvance(ch), half) << QString(ch).toStdString() << " bold " << bold;
        EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("金")), 2 * half) << "bold " << bold;
    }
}

TEST(ListBox, RowsByIndexWithRangeChecks)
{
    Table t;
    ListBox list(t.pic);
    list.Move(0, 0, 100, 60);
    list.AddItem("b");
    // An index inserts before the row that is there, so the list reads a, b and, after the next
    // line, c.
    list.AddItem("a", 0);
    list.AddItem("c");
    list.AddItem("never", 7);   // past the end: refused
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(0), "a");
    EXPECT_EQ(list.List(2), "c");
    EXPECT_EQ(list.List(3), "");
    EXPECT_EQ(list.List(-1), "");
    // Adding rows selects none of them.
    EXPECT_EQ(list.ListIndex(), -1);
    list.setListIndex(1);
    EXPECT_EQ(list.ListIndex(), 1);
    // An index past the end is ignored and does not clear the selection, which stays at 1.
    list.setListIndex(9);
    EXPECT_EQ(list.ListIndex(), 1);
    // There is no row 5, so nothing goes; the next line removes "a" and leaves b and c.
    list.RemoveItem(5);
    list.RemoveItem(0);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.List(0), "b");
    list.setList(0, "B");
    EXPECT_EQ(list.List(0), "B");
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ListBox, ClickSeesTheClickedRowAndTopIndexScrolls)
{
    Table t;
    ListBox list(t.pic);
    list.Move(0, 0, 120, 60);
    for (int i = 0; i < 30; ++i)
        list.AddItem(QString("row %1").arg(i));
    t.form.Show();
    QString clicked;
    // The handler asks for the current row, so the list has to move its selection before it raises
    // Click.
    list.Click = [&] { clicked = list.List(list.ListIndex()); };
    // Qt's scroll areas receive mouse events on an inner viewport widget, found by the object name
    // Qt gives it, and not on the outer frame.
    auto* view = list.widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(view, nullptr);
    click(view, QPoint(5, 2));
    EXPECT_EQ(clicked, "row 0");
    // The last row cannot stand at the top of a full box, so the list scrolls as far as it can.
    // The test asks only for more than 10, as the row height depends on the font.
    list.setTopIndex(list.ListCount() - 1);
    EXPECT_GT(list.TopIndex(), 10);
}

TEST(TextBox, TextLimitsCaretAndLock)
{
    Table t;
    TextBox box(t.pic);
    box.setMaxLength(5);
    box.setText("abc");
    box.setSelStart(1);
    EXPECT_EQ(box.SelStart(), 1);
    // A position past the end is pulled back to the text's length, 3.
    box.setSelStart(99);
    EXPECT_EQ(box.SelStart(), 3);
    // Typing goes in at the caret, now after "abc": d and e fill the five characters allowed and f
    // is dropped.
    key(box.widget(), Qt::Key_D, "d");
    key(box.widget(), Qt::Key_E, "e");
    key(box.widget(), Qt::Key_F, "f");
    EXPECT_EQ(box.Text(), "abcde");
    box.setLocked(true);
    // A locked box refuses edits from the keyboard, deletions included.
    key(box.widget(), Qt::Key_Backspace, "\b");
    EXPECT_EQ(box.Text(), "abcde");

    TextBox log(t.pic, true);
    log.setMaxLength(4);
    // The limit also cuts text set by the program, in a multi-line box too, and counts characters
    // and not bytes: four of the six remain.
    log.setText("一二三四五六");
    EXPECT_EQ(log.Text(), "一二三四");
    EXPECT_TRUE(log.MultiLine());
}
