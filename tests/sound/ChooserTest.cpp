// The dialect chooser: paging, the tip beside the row under the pointer, and
// the double click that announces and stores the choice.
#include "SoundRig.h"
#include "TestSupport.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace testsupport;
using sound::FrmDialect;

namespace {

// Sends the event synchronously, so the widget's handlers have run by the time this returns and a
// test can check the result on the next line.
void mouse(QWidget* w, QEvent::Type type, QPoint at = {5, 5})
{
    // Qt reports no button for a move, and the held buttons are the state after the event, so a
    // release no longer includes the left one.
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                      ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget* w)
{
    mouse(w, QEvent::MouseButtonPress);
    mouse(w, QEvent::MouseButtonRelease);
}
// Follows Qt's own order of press, release, double click, release, so the single-click handling
// runs before the double click arrives.
void doubleClick(QWidget* w)
{
    click(w);
    mouse(w, QEvent::MouseButtonDblClick);
    mouse(w, QEvent::MouseButtonRelease);
}

// count names, the codes 10, 11, 27, 40, 41 ... and the default index.
QByteArray DialectIni(int count, int chosen, const QList<QByteArray>& codeOverrides = {})
{
    QByteArray b = "[dialect1]\r\nnum=" + QByteArray::number(count) + "\r\n";
    for (int i = 1; i <= count; ++i)
        b += QByteArray::number(i) + "=" + QString::fromUtf8("方言%1").arg(i).toUtf8() + "\r\n";
    b += "[dialect2]\r\nnum=" + QByteArray::number(count) + "\r\n";
    for (int i = 1; i <= count; ++i) {
        // Names 1 and 2 get 10 and 11, name 3 gets 27, and later ones 37 + i, so name 12 gets 49.
        // Name 3 breaks the sequence, so its code cannot be mistaken for an index.
        QByteArray code = i == 3 ? "27" : QByteArray::number(i < 3 ? 9 + i : 37 + i);
        // A null override, or a list shorter than the names, keeps the usual code; an override
        // that is empty but not null is written as it stands.
        if (i - 1 < codeOverrides.size() && !codeOverrides[i - 1].isNull())
            code = codeOverrides[i - 1];
        b += QByteArray::number(i) + "=" + code + "\r\n";
    }
    return b + "[default]\r\nnum=" + QByteArray::number(chosen) + "\r\n";
}

// A test writes dialect.ini through shared() before it first asks for ch(), because the chooser's
// names, codes and default come from that file.
struct Chooser : ::testing::Test {
    ClientRig rig;
    void shared(const QByteArray& ini) { WriteFile(rig.dir.filePath("dialect.ini"), ini); }
    FrmDialect& ch() { return rig.client->sound().frmDialect(); }
    // Goes through all labels and not just one page, so a row left showing from another page is
    // caught.
    std::vector<int> visible()
    {
        std::vector<int> v;
        for (int i = 0; i < ch().LabelCount(); ++i)
            if (ch().Lbl_dialect[i].Visible())
                v.push_back(i);
        return v;
    }
    // Both ends are included.
    static std::vector<int> range(int a, int b)
    {
        std::vector<int> v;
        for (int i = a; i <= b; ++i)
            v.push_back(i);
        return v;
    }
    void next() { click(ch().Img_scr[1].widget()); }
    void previous() { click(ch().Img_scr[0].widget()); }
    // The step goes into each failure message, since one test calls this several times.
    void page(int first, int last, const char* step)
    {
        EXPECT_EQ(visible(), range(first, last)) << step;
        EXPECT_EQ(ch().DialectPageFirst, first) << step;
        EXPECT_EQ(ch().DialectPageLast, last) << step;
    }
    protocol::Frame lastQueued() { return rig.lastQueued(); }
    // The first login makes the per-user file and names it.
    void login()
    {
        rig.fl().Seats[0].AccountId = "user01";
        rig.fl().Seats[0].SeatBit = 2;
        // The shared file must already be written, because this call copies it; the first login
        // gives code 10 whatever default the file names. A failed ASSERT leaves only login(), not
        // the calling test.
        ASSERT_EQ(rig.client->sound().GetDialectCode(), 10u);
        ASSERT_FALSE(rig.client->sound().DialectIniPath.isEmpty());
    }
    // Opens the file with a reader of its own, so the answer is what is on disk and not what the
    // chooser remembers.
    QString stored()
    {
        platform::classIniFile f;
        f.setINIFileName(rig.client->sound().DialectIniPath);
        return f.GetIniKey("default", "num");
    }
};

} // namespace

TEST_F(Chooser, TwelveNamesPageByNine)
{
    // The file counts from 1 and the labels from 0, so default 3 marks label 2. Twelve names make
    // the pages 0 to 8 and 9 to 11.
    shared(DialectIni(12, 3));
    ch().Show();
    page(0, 8, "open");
    EXPECT_EQ(ch().Lbl_dialect[2].ForeColor(), FrmDialect::Red);
    EXPECT_EQ(ch().Lbl_dialect[0].ForeColor(), FrmDialect::Yellow);
    next();
    page(9, 11, "next");
    next();
    page(9, 11, "next on the last page");
    previous();
    page(0, 8, "previous");
    previous();
    page(0, 8, "previous on the first page");
    next();
    page(9, 11, "next again");
    // Rows repeat on every page.
    EXPECT_EQ(ch().Lbl_dialect[9].Top(), ch().Lbl_dialect[0].Top());
    EXPECT_EQ(ch().Lbl_dialect[1].Top(), 62.5);
    // Together with the line above this fits an even row step of 30.5: 62.5 + 7 * 30.5 = 276.
    EXPECT_EQ(ch().Lbl_dialect[8].Top(), 276);
}

TEST_F(Chooser, ADefaultOnTheSecondPageOpensThere)
{
    // Default 11 is label 10, which lies on the second page; it opens there without a click on the
    // arrows.
    shared(DialectIni(12, 11));
    page(9, 11, "open");
    EXPECT_EQ(ch().Lbl_dialect[10].ForeColor(), FrmDialect::Red);
}

TEST_F(Chooser, SevenNamesDoNotPage)
{
    shared(DialectIni(7, 1));
    page(0, 6, "open");
    next();
    previous();
    page(0, 6, "arrows");
}

TEST_F(Chooser, DefaultsOutsideTheNamesMarkNothing)
{
    // 13 lies on the second page, which shows; the others name no page.
    for (int chosen : {0, 13, 19, -4}) {
        // Each default needs a client of its own, as a chooser that has loaded its names would not
        // show the new file. Default 13 is index 12, one past the last name but still within the
        // second page's nine rows, so labels 9 to 11 show unmarked.
        ClientRig other;
        WriteFile(other.dir.filePath("dialect.ini"), DialectIni(12, chosen));
        FrmDialect& c = other.client->sound().frmDialect();
        for (int i = 0; i < c.LabelCount(); ++i) {
            EXPECT_EQ(c.Lbl_dialect[i].ForeColor(), FrmDialect::Yellow) << chosen << " " << i;
            EXPECT_EQ(c.Lbl_dialect[i].Visible(), chosen == 13 && i >= 9) << chosen << " " << i;
        }
        EXPECT_EQ(c.DialectPageFirst, chosen == 13 ? 9 : 0);
    }
}

TEST_F(Chooser, AHugeCountIsBounded)
{
    // 1e10 does not fit a 32-bit int. The counts of names and codes are each cut to MaxDialects,
    // and the default names no page, so no label shows.
    shared("[dialect1]\r\nnum=1e10\r\n[dialect2]\r\nnum=1e10\r\n1=27\r\n[default]\r\nnum=1e10\r\n");
    EXPECT_EQ(ch().LabelCount(), FrmDialect::MaxDialects);
    EXPECT_EQ(ch().DialectCodes.size(), FrmDialect::MaxDialects);
    EXPECT_TRUE(visible().empty());
}

TEST_F(Chooser, TheTipStandsBesideTheRowUnderThePointer)
{
    // Fifteen names give the second page a fifth row, label 13, which is needed further down.
    shared(DialectIni(15, 1));
    ch().form.Move(3000, 4500);
    ch().Show();
    // The first hover after start-up, on label 0, shows the tip.
    mouse(ch().Lbl_dialect[0].widget(), QEvent::MouseMove);
    ASSERT_NE(ch().tip(), nullptr);
    EXPECT_TRUE(ch().tip()->form.Visible());
    EXPECT_EQ(ch().tip()->form.Top(), 4500 + 350);

    mouse(ch().Lbl_dialect[4].widget(), QEvent::MouseMove);
    EXPECT_EQ(ch().DialectTipIndex, 4);
    EXPECT_EQ(ch().tip()->form.Left(), 3000 + 1700);
    // The tip's offset is 350 + 450 * row, so row 4 gives 350 + 1800 = 2150; the left offset is
    // 1700 for each row.
    EXPECT_EQ(ch().tip()->form.Top(), 4500 + 2150);
    EXPECT_TRUE(ch().tip()->form.TopMost());

    // The same label again changes nothing, even after the chooser moved.
    ch().form.Move(0, 0);
    // Had the tip been placed again, it would now stand at 2150, since the chooser's top is 0.
    mouse(ch().Lbl_dialect[4].widget(), QEvent::MouseMove);
    EXPECT_EQ(ch().tip()->form.Top(), 4500 + 2150);

    ch().form.Move(3000, 4500);
    // 13 - 9 = 4, so the offset is again 2150. The handler is called directly because label 13 is
    // not on the open page.
    ch().LabelMouseMove(13);   // the second page's fifth row: the same row
    EXPECT_EQ(ch().tip()->form.Top(), 4500 + 2150);

    // Moving over the chooser's own background, away from the labels, hides the tip and clears the
    // index; so does moving over the tip itself, below.
    mouse(ch().form.widget(), QEvent::MouseMove, {150, 320});
    EXPECT_FALSE(ch().tip()->form.Visible());
    EXPECT_EQ(ch().DialectTipIndex, -1);

    mouse(ch().Lbl_dialect[4].widget(), QEvent::MouseMove);
    ASSERT_TRUE(ch().tip()->form.Visible());
    mouse(ch().tip()->form.widget(), QEvent::MouseMove);
    EXPECT_FALSE(ch().tip()->form.Visible());
    EXPECT_EQ(ch().DialectTipIndex, -1);

    // A table reset forgets the row, so the same label shows the tip again.
    mouse(ch().Lbl_dialect[4].widget(), QEvent::MouseMove);
    ch().HideTip();
    rig.client->sound().ResetTable();
    mouse(ch().Lbl_dialect[4].widget(), QEvent::MouseMove);
    EXPECT_TRUE(ch().tip()->form.Visible());
}

TEST_F(Chooser, TheTipOnTheSmallDisplay)
{
    shared(DialectIni(12, 1));
    rig.form().ScaleX = rig.form().ScaleY = 0.78125f;
    ch().form.Move(3000, 4500);
    ch().LabelMouseMove(4);
    EXPECT_DOUBLE_EQ(ch().tip()->form.Left(), 3000 + 1700 * 0.78125);
    // Only the offsets are scaled, not the chooser's position: 2150 * 0.78125 = 1679.6875, which
    // puts the top at 6179.6875.
    EXPECT_DOUBLE_EQ(ch().tip()->form.Top(), 4500 + (350 + 4 * 450) * 0.78125);
}

TEST_F(Chooser, ADoubleClickAnnouncesAndStoresTheChoice)
{
    shared(DialectIni(12, 1));
    login();
    ch().Show();
    // The hover brings the tip on view, so the last check shows that the choice hides it.
    mouse(ch().Lbl_dialect[2].widget(), QEvent::MouseMove);
    doubleClick(ch().Lbl_dialect[2].widget());

    EXPECT_EQ(ch().Lbl_dialect[2].ForeColor(), FrmDialect::Red);
    EXPECT_EQ(ch().Lbl_dialect[0].ForeColor(), FrmDialect::Yellow);
    // One frame only: the single click inside the double click sends nothing.
    ASSERT_EQ(rig.sh().SendRing.framesWaiting(), 1);
    const protocol::Frame f = lastQueued();
    protocol::Frame expect;
    expect[3] = 19;
    expect[6] = 2;
    expect[16] = 2;
    // 0x1B is 27, the code of label 2, as the low byte of the big-endian number in bytes 17 to 20.
    expect[20] = 0x1B;
    expect[238] = 0x09;
    expect[239] = 0x01;
    EXPECT_EQ(f, expect);
    EXPECT_EQ(rig.sh().DialectChanged, 0);
    // The file stores the number counted from 1, so label 2 is written as 3, while the frame
    // carries the code 27.
    EXPECT_EQ(stored(), "3");
    EXPECT_EQ(ch().DialectCodeText, "27");
    EXPECT_FALSE(ch().Visible());
    EXPECT_FALSE(ch().tip()->form.Visible());
}

TEST_F(Chooser, NamesWithoutAUsableCodeSendNothing)
{
    // A usable code is a whole number up to 2147483647; 2147483648 is one too many, and 1e400 is
    // beyond even a double.
    shared(DialectIni(12, 1, {"abc", "-1", "2147483648", "", "1e400"}));
    login();
    ch().Show();
    for (int i = 0; i < 5; ++i)
        doubleClick(ch().Lbl_dialect[i].widget());
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 0);
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(ch().Visible());
    EXPECT_EQ(rig.sh().DialectChanged, 0);

    // A count of codes below the names leaves the rest without one.
    ClientRig other;
    // The entry 2=11 is there, but the count of codes is 1, so label 1 has no code while label 0
    // still sends its 10.
    WriteFile(other.dir.filePath("dialect.ini"), "[dialect1]\r\nnum=3\r\n1=a\r\n2=b\r\n3=c\r\n[dialect2]\r\nnum=1\r\n1=10\r\n2=11\r\n");
    other.client->sound().frmDialect().LabelDblClick(1);
    EXPECT_EQ(other.sh().SendRing.framesWaiting(), 0);
    other.client->sound().frmDialect().LabelDblClick(0);
    EXPECT_EQ(other.sh().SendRing.framesWaiting(), 1);
}

TEST_F(Chooser, WithoutAStoredPathTheChoiceIsSentButNotStored)
{
    shared(DialectIni(12, 1));
    // There was no login, so no per-user path is set; sending does not depend on it.
    ch().LabelDblClick(2);
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 1);
    EXPECT_EQ(lastQueued().be32(17), 27u);
    EXPECT_EQ(QDir(rig.dir.path()).entryList(QDir::Files), QStringList{"dialect.ini"});
}

TEST_F(Chooser, RefreshShowsTheStoredChoiceWithinTheLoadedNames)
{
    shared(DialectIni(12, 1));
    login();
    // The per-user file claims 15 names, but the refresh takes only its choice: the count stays 12
    // and the second page ends at 11, not 14.
    WriteFile(rig.client->sound().DialectIniPath, DialectIni(15, 11));
    ch().RefreshDialectChooser();
    EXPECT_EQ(ch().DialectCount, 12);
    page(9, 11, "refreshed");
    EXPECT_EQ(ch().Lbl_dialect[10].ForeColor(), FrmDialect::Red);
    EXPECT_EQ(ch().Lbl_dialect[0].ForeColor(), FrmDialect::Yellow);
}

TEST_F(Chooser, NoDialectFileShowsBackgroundAndArrowsOnly)
{
    EXPECT_EQ(ch().LabelCount(), 0);
    next();
    // Label 0 does not exist here, so the call must return without reading a name or a code.
    ch().LabelDblClick(0);
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 0);
}

TEST_F(Chooser, Picture)
{
    QFile::copy(QStringLiteral(TC_SOURCE_DIR "/assets/program/dialect.ini"), rig.dir.filePath("dialect.ini"));
    login();
    ch().Show();
    const QPixmap shot = ch().form.widget()->grab();
    EXPECT_EQ(shot.size(), QSize(156, 332));
    // The picture is kept for a person to look at; the test itself checks only the size.
    shot.save(ArtifactPath("sound-chooser.png"));
}
