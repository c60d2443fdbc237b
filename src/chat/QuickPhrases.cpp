/*
 * Keeps two lists of ready-made phrases and returns a line by list number and row. The constructor
 * sets the look and hooks Load; layout and file reading wait for the first load. Load picks the
 * large or small frame by the table's scale, then fills both lists if chat.ini exists.
 */
#include "chat/QuickPhrases.h"

#include "chat/ChatText.h"
#include "chat/Popups.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"

namespace chat {

huifu::huifu(const ChatLinks& links) : links_(links)
{
    SetUpPopup(form, QString(), DesignPicture("chatlog_large.png"));
    form.Move(0, 0, 4845, 2595);
    for (platform::ListBox* l : {&List1, &List2}) {
        l->setBackColor(platform::colorFromBgr(0x00FFFFC0));
        l->setFontName(QStringLiteral("华文新魏"));
        l->setFontSize(14.25);
        l->Click = [l] { l->setToolTipText(l->List(l->ListIndex())); };
        // A phrase is chosen by what it says: a long one wraps, whole.
        l->setOverflow(platform::ListOverflow::Wrap);
    }
    List2.setToolTipText(QStringLiteral("双击后发送你想说的话"));
    SetUpLogChrome(form, Pic1, Label1);
    // The handler holds this, so the object must stay at its address while the form can load.
    form.Load = [this] { Load(); };
}

platform::ListBox* huifu::list(int number)
{
    if (number == 1)
        return &List1;
    if (number == 2)
        return &List2;
    return nullptr;
}

QString huifu::phrase(int listNumber, int index)
{
    // Forces the load, so a phrase can be looked up even if the window was never opened here.
    EnsureLoaded();
    platform::ListBox* l = list(listNumber);
    if (!l || index < 0 || index >= l->ListCount())
        return QString();
    return l->List(index);
}

void huifu::Load()
{
    const TableGeometry g = links_.table ? links_.table() : TableGeometry{};
    // Without a table callback, the scale of a default TableGeometry decides the layout.
    if (g.ScaleX >= 1.0f) {
        for (platform::ListBox* l : {&List1, &List2})
            l->Move(300, 307.5, 4200, 2250);
    } else {
        UseSmallLogFrame(form, Pic1);
        for (platform::ListBox* l : {&List1, &List2}) {
            l->Move(210, 277.5, Pic1.Width() - 450, Pic1.Height() - 300);
            l->setFontSize(12);
        }
    }
    ApplyPopupAlpha(form, links_.system);
    const QString path = platform::JoinPath(links_.programFolder, QStringLiteral("\\chat.ini"));
    if (platform::FileExists(path))
        fill(path);
}

void huifu::fill(const QString& iniPath)
{
    platform::classIniFile ini;
    ini.setINIFileName(iniPath);
    const struct {
        const char* section;
        platform::ListBox* list;
    } lists[] = {{"Phrase1", &List1}, {"Phrase2", &List2}};
    for (const auto& l : lists) {
        const QString section = QString::fromLatin1(l.section);
        const QString num = ini.GetIniKey(section, QStringLiteral("num"));
        // The count from the file is bounded to what one byte can carry: a num of 300 gives 255
        // rows, a negative one gives none.
        const int count = RoundClamped(LeadingNumber(num.toStdString()), 0, MaxPhrases);
        // Keys count from 1 and rows from 0, so key "1" becomes the row that phrase(list, 0)
        // returns.
        for (int i = 1; i <= count; ++i)
            l.list->AddItem(ini.GetIniKey(section, QString::number(i)));
    }
}

} // namespace chat
