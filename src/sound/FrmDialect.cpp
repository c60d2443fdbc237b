/*
 * Runs the dialect chooser: a paged list of names with two scroll arrows and a small tip window
 * that follows the mouse. The names and codes come from dialect.ini in the program folder, while
 * the choice is read and stored in the file env_.DialectIniPath names. Pages are stacked labels
 * sharing the same rows, so a page change hides one range and shows another. A click only
 * recolours; a double click announces the code, stores the index and closes the chooser. File
 * indices count from 1, labels from 0.
 */
#include "sound/FrmDialect.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "sound/IniNumbers.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

QPixmap design(const char* name) { return QPixmap(QStringLiteral(":/design/") + QLatin1String(name)); }

// An unset scale function counts as 1, the unscaled design.
float scaleOf(const std::function<float()>& f) { return f ? f() : 1.0f; }

constexpr double DesignRowHeight = 25;

} // namespace

const QColor FrmDialect::Red(255, 0, 0);
const QColor FrmDialect::Yellow(255, 255, 0);

DialectTip::DialectTip(bool translucent)
{
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.Move(0, 0, 1725, 390);
    form.setPicture(design("dialect_tip.png"));
    if (translucent)
        form.setAlpha(200);
}

FrmDialect::FrmDialect(DialectChooserEnv env) : env_(std::move(env))
{
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 2340, 4980);
    form.setPicture(design("dialect_chooser.png"));
    form.MouseMove = [this](int, int, double, double) { FormMouseMove(); };

    platform::Label& first = Lbl_dialect[0];
    first.Move(16, 32, 97, DesignRowHeight);
    first.setBackStyle(0);
    first.setFontName(QString::fromUtf8("华文新魏"));
    first.setFontSize(14.25);
    // A row as high as its text at the desktop's font size, grown around
    // its designed row: the rows keep the design's tops, which the window's
    // picture was drawn for.
    const double need = first.CaptionPixels(QString::fromUtf8("普通话")).height();
    // Half the growth goes above the row, so its centre stays put: a need of 31 moves the top from
    // 32 to 29, and the centre remains 44.5.
    if (need > first.Height())
        first.Move(first.Left(), first.Top() - (need - first.Height()) / 2, first.Width(), need);
    first.setVisible(false);
    Lbl_dialect.Click = [this](int i) { LabelClick(i); };
    Lbl_dialect.DblClick = [this](int i) { LabelDblClick(i); };
    Lbl_dialect.MouseMove = [this](int i, int, int, double, double) { LabelMouseMove(i); };

    Img_scr.Load(1);
    Img_scr[0].Move(128, 16, 17, 17);
    Img_scr[1].Move(128, 304, 17, 17);
    Img_scr[0].setPicture(design("dialect_up.png"));
    Img_scr[1].setPicture(design("dialect_down.png"));
    for (int i : {0, 1}) {
        Img_scr[i].setStretch(true);
        Img_scr[i].setMousePointer(platform::Pointer::Custom);
        Img_scr[i].setVisible(true);
    }
    Img_scr.Click = [this](int i) { ScrollClick(i); };
    // Runs last because it takes the row tops and the step from label 0 as placed above.
    load();
}

FrmDialect::~FrmDialect() = default;

void FrmDialect::load()
{
    if (env_.Translucent && env_.Translucent())
        form.setAlpha(200);
    const QString path = platform::JoinPath(env_.ProgramFolder ? env_.ProgramFolder() : QString(), "\\dialect.ini");
    if (!platform::FileExists(path))
        return;   // no names: the background and the arrows only
    platform::classIniFile ini;
    ini.setINIFileName(path);
    const double count = ReadIniNumber(ini, "dialect1", "num");
    // The clamp bounds the labels made below, whatever number the file gives. labels_ keeps this
    // loaded count, while DialectCount may later drop below it.
    labels_ = static_cast<int>(std::clamp(count, 0.0, double(MaxDialects)));
    DialectCount = static_cast<int16_t>(labels_);
    const double d = ReadIniNumber(ini, "default", "num");
    DialectCodes = QStringList(labels_, QString());

    // The design's step (its 25-pixel row and the gap), more only where
    // grown rows would overlap.
    const double rowStep = std::max(DesignRowHeight + 5.5 * scaleOf(env_.ScaleY), Lbl_dialect[0].Height());
    for (int i = 1; i < labels_; ++i) {
        Lbl_dialect.Load(i);
        // Labels of the first page are placed one below the other; later ones take the top of the
        // label in the same row, so label PageRows lies exactly over label 0.
        const double top = i < PageRows ? Lbl_dialect[i - 1].Top() + rowStep : Lbl_dialect[i % PageRows].Top();
        Lbl_dialect[i].setTop(top);
    }
    for (int i = 1; i <= labels_; ++i) {
        Lbl_dialect[i - 1].setCaption(ini.GetIniKey("dialect1", QString::number(i)));
        Lbl_dialect[i - 1].setForeColor(Yellow);
    }
    // The stored number counts from 1: a 3 turns label 2 red, and a 0 marks none.
    if (auto chosen = WholeInRange(d - 1, 0, labels_ - 1))
        MarkChosen(*chosen);
    ShowDialectPage(d);
    // Limited to labels_ so that no code is written past the list; names beyond the file's code
    // count keep an empty entry.
    const double codes = std::clamp(ReadIniNumber(ini, "dialect2", "num"), 0.0, double(labels_));
    for (int i = 1; i <= static_cast<int>(codes); ++i)
        DialectCodes[i - 1] = ini.GetIniKey("dialect2", QString::number(i));
}

// Cuts the range to the labels that exist, so a caller may pass bounds outside them; an empty
// range does nothing.
void FrmDialect::setLabelsVisible(int first, int last, bool on)
{
    for (int i = std::max(first, 0); i <= std::min(last, labels_ - 1); ++i)
        Lbl_dialect[i].setVisible(on);
}

// Shows the page holding the 1-based index d and records its bounds for ScrollClick. It only turns
// labels on, so a page already showing must be hidden first.
void FrmDialect::ShowDialectPage(double d)
{
    // Written as a negation so that a NaN is turned away too, before the cast to int.
    if (!(d >= 1) || d > double(MaxDialects))
        return;
    // The integer division rounds down to a page start: d = PageRows gives 0, d = PageRows + 1
    // gives PageRows.
    const int first = (static_cast<int>(d) - 1) / PageRows * PageRows;
    if (first >= DialectCount)
        return;
    const int last = std::min(first + PageRows, int(DialectCount)) - 1;
    setLabelsVisible(first, last, true);
    DialectPageFirst = static_cast<int16_t>(first);
    DialectPageLast = static_cast<int16_t>(last);
}

// Reads the file afresh on each call; 0 means there is no file, as valid indices start at 1.
double FrmDialect::StoredIndex() const
{
    const QString path = env_.DialectIniPath ? env_.DialectIniPath() : QString();
    if (path.isEmpty() || !platform::FileExists(path))
        return 0;
    platform::classIniFile ini;
    ini.setINIFileName(path);
    return ReadIniNumber(ini, "default", "num");
}

void FrmDialect::RefreshDialectChooser()
{
    const QString path = env_.DialectIniPath ? env_.DialectIniPath() : QString();
    if (path.isEmpty() || !platform::FileExists(path))
        return;
    platform::classIniFile ini;
    ini.setINIFileName(path);
    // The names stay as loaded: a file that lists more than that shows no more.
    DialectCount = static_cast<int16_t>(std::clamp(ReadIniNumber(ini, "dialect1", "num"), 0.0, double(labels_)));
    const double d = ReadIniNumber(ini, "default", "num");
    // Hidden and reset to yellow before the new choice is marked and its page shown, since both of
    // those only add to what is there.
    for (int i = 0; i < DialectCount; ++i) {
        Lbl_dialect[i].setVisible(false);
        Lbl_dialect[i].setForeColor(Yellow);
    }
    if (auto chosen = WholeInRange(d - 1, 0, labels_ - 1))
        MarkChosen(*chosen);
    ShowDialectPage(d);
}

// Colours this one label and leaves the others alone, so a previous red stays unless the caller
// resets it.
void FrmDialect::MarkChosen(int label)
{
    if (label >= 0 && label < labels_)
        Lbl_dialect[label].setForeColor(Red);
}

void FrmDialect::ScrollClick(int index)
{
    if (DialectCount <= PageRows)
        return;
    // Arrow 1 pages down, arrow 0 up. With PageRows + 2 names, down from the first page shows
    // labels PageRows and PageRows + 1, and up again shows 0 to PageRows - 1.
    if (index == 1) {
        if (DialectPageLast + 1 >= DialectCount)
            return;
        setLabelsVisible(DialectPageFirst, DialectPageLast, false);
        const int first = DialectPageLast + 1;
        const int last = std::min(first + PageRows, int(DialectCount)) - 1;
        setLabelsVisible(first, last, true);
        DialectPageFirst = static_cast<int16_t>(first);
        DialectPageLast = static_cast<int16_t>(last);
    } else if (index == 0) {
        if (DialectPageFirst <= 0)
            return;
        setLabelsVisible(DialectPageFirst, DialectPageLast, false);
        const int first = std::max(DialectPageFirst - PageRows, 0);
        setLabelsVisible(first, DialectPageFirst - 1, true);
        // The new last row comes from the old DialectPageFirst, so it must be set before that is
        // overwritten.
        DialectPageLast = static_cast<int16_t>(DialectPageFirst - 1);
        DialectPageFirst = static_cast<int16_t>(first);
    }
}

// Makes the tip on first need; its translucency is asked for once, at that moment.
DialectTip& FrmDialect::ensureTip()
{
    if (!tip_) {
        tip_ = std::make_unique<DialectTip>(env_.Translucent && env_.Translucent());
        tip_->form.MouseMove = [this](int, int, double, double) { TipMouseMove(); };
    }
    return *tip_;
}

void FrmDialect::LabelMouseMove(int index)
{
    // Mouse moves repeat while the pointer stays on a row; without this check the tip would be
    // hidden and shown again at each one.
    if (index == DialectTipIndex)
        return;
    DialectTip& t = ensureTip();
    t.form.setTopMost(true);
    if (t.form.Visible())
        t.form.Hide();
    const double sx = scaleOf(env_.ScaleX), sy = scaleOf(env_.ScaleY);
    // The offset follows the row on the page, not the label's index: at scale 1, row 2 puts the
    // tip 350 + 900 = 1250 units below the chooser's top, on whichever page.
    t.form.Move(form.Left() + 1700 * sx, form.Top() + 350 * sy + (index % PageRows) * 450 * sy);
    t.form.Show();
    DialectTipIndex = static_cast<int16_t>(index);
}

void FrmDialect::HideTip()
{
    if (tip_)
        tip_->form.Hide();
}

void FrmDialect::FormMouseMove()
{
    if (!tip_ || !tip_->form.Visible())
        return;
    tip_->form.Hide();
    // With no row remembered, the next move over the same label brings the tip back.
    DialectTipIndex = -1;
}

void FrmDialect::TipMouseMove()
{
    HideTip();
    DialectTipIndex = -1;
}

// Recolours as a preview only; neither the stored index nor the announced code changes until a
// double click.
void FrmDialect::LabelClick(int index)
{
    for (int i = 0; i < labels_; ++i)
        Lbl_dialect[i].setForeColor(i == index ? Red : Yellow);
    if (tip_ && tip_->form.Visible())
        tip_->form.SetFocus();
}

// Gives nothing for an index outside the list, which is empty when dialect.ini was not found.
std::optional<uint32_t> FrmDialect::codeOf(int index) const
{
    if (index < 0 || index >= DialectCodes.size())
        return std::nullopt;
    return DialectCodeFrom(DialectCodes[index]);
}

void FrmDialect::LabelDblClick(int index)
{
    // A name without a usable code announces nothing and stores nothing.
    const auto code = codeOf(index);
    if (!code)
        return;
    DialectCodeText = DialectCodes[index];
    // The notice does not depend on the file below: it goes out even when there is none to store
    // the choice in.
    if (env_.SendNotice)
        env_.SendNotice(*code);
    const QString path = env_.DialectIniPath ? env_.DialectIniPath() : QString();
    if (!path.isEmpty() && platform::FileExists(path)) {
        platform::classIniFile ini;
        ini.setINIFileName(path);
        // Stored counting from 1, as load and StoredIndex read it: label 2 is written as 3. Only
        // an existing file is updated; none is created here.
        ini.WriteIniKey("default", "num", QString::number(index + 1));
    }
    Hide();
    HideTip();
}

void FrmDialect::Show()
{
    form.Show();
}

void FrmDialect::Hide()
{
    form.Hide();
}

} // namespace sound
