/*
 * Builds the two leave dialogs and shows them centred over a rectangle given in twips, 15 to the
 * pixel. Each window is made on its first show and kept while hidden, so later shows only set its
 * picture or message, place it and make it visible. Clicks reach the shell's callbacks through a
 * zero-delay timer. The message must be set before the dialog is centred, since a long one makes
 * it taller.
 */
#include "shell/ExitDialogs.h"

#include "shell/MainWindow.h"
#include "platform/OverflowRows.h"

#include "platform/Pictures.h"

#include <QTimer>

#include <algorithm>

namespace shell {

namespace {

void dialogFrame(platform::Form& f, double w, double h)
{
    f.setBorderless(true);
    f.setShowInTaskbar(false);
    f.setCaption(QString::fromUtf8("退出"));
    f.Move(0, 0, w, h);
}

// The dialog buttons' faces: entries 0 (OK) and 2 (Cancel) of the dialog
// button pictures, which start at 170 at both scales.
constexpr int DialogOkPicture = 170, DialogCancelPicture = 172;

void giveFace(platform::Image& button, int id)
{
    // A picture that cannot be loaded leaves the button's face as it was.
    if (auto p = platform::LoadStillPicture(id))
        button.setPicture(*p);
}

void centre(platform::Form& f, double left, double top, double width, double height)
{
    // A form 4410 wide over a rectangle 15000 wide starts 5295 right of its left edge. A form
    // larger than the rectangle sticks out equally on both sides.
    f.Move(left + (width - f.Width()) / 2, top + (height - f.Height()) / 2);
}

// A click runs after the control's own event has returned: the handler may
// destroy the dialog it came from.
std::function<void()> later(const std::function<void()>* fn, QObject* context)
{
    // Keeps the callback's address, not a copy, so one assigned after the dialog was built is
    // still found; the ExitDialogs holding it must stay in place. Qt drops the pending call if
    // context is destroyed first.
    return [fn, context] {
        QTimer::singleShot(0, context, [fn] {
            if (*fn)
                (*fn)();
        });
    };
}

} // namespace

ExitWindow::ExitWindow()
{
    dialogFrame(form, 4410, 2445);
    // These two only hold the backgrounds that setInHand chooses from.
    Pic1.setVisible(false);
    Pic2.setVisible(false);
    Pic1.setPicture(DesignPicture("exit_idle.png"));
    Pic2.setPicture(DesignPicture("exit_in_hand.png"));
    // 65 x 30 pixels whatever the picture's own size.
    for (auto* b : {&pbCloseMe, &pbCancel}) {
        b->setStretch(true);
        b->setMousePointer(platform::Pointer::Custom);
    }
    pbCloseMe.Move(720, 1860, 65 * 15, 30 * 15);
    pbCancel.Move(2640, 1860, 65 * 15, 30 * 15);
    giveFace(pbCloseMe, DialogOkPicture);
    giveFace(pbCancel, DialogCancelPicture);
}

void ExitWindow::setInHand(bool inHand)
{
    inHand_ = inHand;
    form.setPicture(QPixmap());
    form.setPicture(inHand ? Pic2.Picture() : Pic1.Picture());
}

OtherExitWindow::OtherExitWindow()
{
    dialogFrame(form, 4410, 2430);
    form.setPicture(DesignPicture("other_exit.png"));
    Label1.Move(360, 360, 3855, 900);
    Label1.setBackStyle(0);
    Label1.setWordWrap(true);
    Label1.setForeColor(QColor(0xFF, 0xFF, 0xC0));
    Label1.setFontName(QString::fromUtf8("宋体"));
    Label1.setFontSize(14.25);
    imgOK.Move(720, 1680, 1410, 420);
    imgCancel.Move(2400, 1680, 1410, 420);
    imgOK.setStretch(true);
    imgCancel.setStretch(true);
    imgOK.setPicture(DesignPicture("other_exit_ok.png"));
    imgCancel.setPicture(DesignPicture("other_exit_cancel.png"));
    for (auto* b : {&imgOK, &imgCancel})
        b->setMousePointer(platform::Pointer::Custom);
}

void OtherExitWindow::setMessage(const QString& text)
{
    constexpr double designHeight = 2430, buttonsTop = 1680, twips = 15;
    // The text wraps at the dialog's width, a long name inside the word too;
    // more rows than the design's take the dialog's whole width, then its
    // height.
    Label1.setOverflow(platform::LabelOverflow::Wrap);
    // Undoes the widening a previous long message may have left, so each text is first tried at
    // the design's size.
    Label1.Move(360, 360, 3855, 900);
    Label1.setCaption(text);
    if (Label1.Height() > 900) {
        // Puts the height back to 900 before the text is laid out again at the new width.
        Label1.Move(120, 360, form.Width() - 240, 900);
        Label1.setCaption(text);
    }
    // A label 1500 high ends at 1860; with the gap of 60 the buttons move 240 down to 1920 and the
    // form becomes 2670 high, or 178 pixels. A label of 900 gives -360, held at 0.
    const double below = std::max(0.0, Label1.Top() + Label1.Height() + 60 - buttonsTop);
    imgOK.setTop(buttonsTop + below);
    imgCancel.setTop(buttonsTop + below);
    form.setHeight(designHeight + below);
    form.setPicture(platform::TallerPicture(DesignPicture("other_exit.png"), static_cast<int>(form.Height() / twips + 0.5), 60, 100));
}

void ExitDialogs::showExit(bool inHand, double left, double top, double width, double height)
{
    if (!exit_) {
        exit_ = std::make_unique<ExitWindow>();
        exit_->pbCloseMe.Click = later(&onExitOK, exit_->form.widget());
        exit_->pbCancel.Click = later(&onExitCancel, exit_->form.widget());
    }
    exit_->setInHand(inHand);
    centre(exit_->form, left, top, width, height);
    exit_->form.setVisible(true);
}

void ExitDialogs::hideExit()
{
    if (exit_)
        exit_->form.setVisible(false);
}

bool ExitDialogs::exitShown() const
{
    // A hidden dialog counts as not shown though it is still loaded.
    return exit_ && exit_->form.Visible();
}

void ExitDialogs::showOtherExit(const QString& message, double left, double top, double width, double height)
{
    if (!other_) {
        other_ = std::make_unique<OtherExitWindow>();
        other_->imgOK.Click = later(&onOtherOK, other_->form.widget());
        other_->imgCancel.Click = later(&onOtherCancel, other_->form.widget());
    }
    other_->setMessage(message);
    other_->form.setTopMost(true);
    centre(other_->form, left, top, width, height);
    other_->form.setVisible(true);
}

bool ExitDialogs::otherExitShown() const
{
    return other_ && other_->form.Visible();
}

QString ExitDialogs::otherExitText() const
{
    return other_ ? other_->Label1.Caption() : QString();
}

} // namespace shell
