/*
 * Owns the table's picture boxes, ticker lists and location label, and hands them to a TableView
 * that does the layout. The shell supplies the form, the scale and the ticker text, which reaches
 * the lists through callbacks set in the constructor and removed in the destructor. The view
 * starts on placeholder seats with empty links until connect passes it the real ones. Pic2 to Pic5
 * stay hidden and serve as sources for the background shown in Pic1.
 */
#include "table/Table.h"

#include "platform/Overflow.h"

#include "shell/MainForm.h"
#include "shell/Shell.h"

namespace table {

// Members are built in the order the class declares them, not in the order of this list. The
// controls handed to the view must therefore be declared before view_, and view_ before
// ToolbarLatched, which reads it.
Table::Table(shell::Host& host, shell::Shell& shell)
    : Pic1(shell.form().view.form, platform::Scale::Pixel), Pic2(shell.form().view.form), Pic3(shell.form().view.form),
      Pic4(shell.form().view.form), Pic5(shell.form().view.form),
      Sysmsg{std::make_unique<platform::ListBox>(Pic1), std::make_unique<platform::ListBox>(Pic1)}, Location(Pic1),
      view_(std::make_unique<TableView>(
          TableSurface{shell.form().view.form, Pic1, {Sysmsg[0].get(), Sysmsg[1].get()}, Location, WebBrowser1.pane,
                       WebBrowser2.pane},
          host.clock(), shell.form().ScaleX, SeatCardsRefs{&unseated_[0], &unseated_[1], &unseated_[2]}, TableLinks{})),
      ToolbarLatched(view_->ToolbarLatched), host_(host), shell_(shell)
{
    WebBrowser1.setAnchor(&view_->Bird);
    WebBrowser2.setAnchor(&view_->imgAd2);
    for (auto* pic : {&Pic2, &Pic3, &Pic4, &Pic5})
        pic->setVisible(false);   // backgrounds only, never shown
    // A background is decoded when the scale, a colour change or the
    // first paint asks for it; the table starts with the large green one.
    Pic2.setPictureLoader([] { return shell::DesignPicture("table_small_green.png"); });
    Pic3.setPictureLoader([] { return shell::DesignPicture("table_large_blue.png"); });
    Pic4.setPictureLoader([] { return shell::DesignPicture("table_small_blue.png"); });
    Pic5.setPictureLoader([] { return shell::DesignPicture("table_large_green.png"); });
    // Going through Pic5 keeps the decoding lazy: nothing is loaded until Pic1 needs its picture.
    Pic1.setPictureLoader([this] { return Pic5.Picture(); });
    for (size_t i = 0; i < 2; ++i) {
        Sysmsg[i]->Move(8, 700 + 30 * static_cast<double>(i), 400, 28);
        // The shell owns the lines' text; the list boxes show it.
        shell.Sysmsg[i].onChange = [box = Sysmsg[i].get()](const QStringList& rows) {
            // Each call brings the full set of rows, so the box is emptied first; otherwise the
            // old lines would stay above the new ones.
            box->Clear();
            for (const QString& r : rows)
                box->AddItem(r);
        };
    }
    toBack();
}

Table::~Table()
{
    // The callbacks hold plain pointers to this table's list boxes, so they must be gone before
    // the boxes are; the shell has to be still alive here.
    for (auto& line : shell_.Sysmsg)
        line.onChange = nullptr;
}

void Table::applyDesign()
{
    const shell::MainForm& form = shell_.form();
    Pic1.Move(form.Pic1.Left, form.Pic1.Top, form.Pic1.Width, form.Pic1.Height);
    // Without this flag the large green background from the constructor stays in place.
    if (form.Pic1SmallBackground) {
        Pic1.setPictureLoader([this] { return Pic2.Picture(); });
        toBack();
    }
    for (auto& box : Sysmsg)
        box->setFontSize(form.SysmsgFontSize);
    Location.setFontSize(form.LocationFontSize);
    Location.setCaption(form.LocationCaption);
    Location.setOverflow(platform::LabelOverflow::GrowLeft);
}

void Table::ShowBackground(bool large, bool blue)
{
    const platform::PictureBox& from = large ? (blue ? Pic3 : Pic5) : (blue ? Pic4 : Pic2);
    // Dropping the old picture first means Pic1 does not hold it while the next one is fetched and
    // perhaps decoded.
    Pic1.setPicture(QPixmap());
    Pic1.setPicture(from.Picture());
    toBack();
}

void Table::toBack()
{
    Pic1.ZOrder(1);
}

void Table::connect(SeatCardsRefs seats, TableLinks links)
{
    view_->connect(seats, std::move(links));
}

void Table::InitImageResourceIds()
{
    // The scale is read from the form at each call, so the form's ScaleX must be settled before
    // this runs.
    view_->InitImageResourceIds(shell_.form().ScaleX);
}

void Table::onConnectingAgain()
{
    // Entry 2 is the Ready button, which LayoutSeatPanels leaves latched at -1.
    ToolbarLatched[2] = 0;
    ShowStartPicture();
    HideTurnClock();
}

} // namespace table
