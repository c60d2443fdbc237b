#pragma once
// The flow's two small windows: the illegal-play notice ChuPai and the
// interpretation chooser frmSelect. Both are centred over the table window
// when created and stay topmost.

#include "platform/Form.h"
#include "platform/Label.h"
#include "rules/RuleTables.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace flow {

class IllegalPlayNotice {
public:
    // Centred on the table window's rectangle (twips).
    IllegalPlayNotice(double tableLeft, double tableTop, double tableWidth, double tableHeight);
    platform::Form form;
    platform::Label Label1{form};   // the close area over the picture's mark
    bool visible() const { return form.Visible(); }
    void show();
    void hide() { form.setVisible(false); }
};

class Chooser {
public:
    Chooser(int combCount, double tableLeft, double tableTop, double tableWidth, double tableHeight);
    platform::Form form;
    std::array<std::unique_ptr<platform::Label>, 9> lbSelect;
    platform::Label lbNext{form};
    platform::Label lbCancel{form};
    int combCount = 0;

    // The opener's part: captions, the first page shown.
    void open(const rules::Readings& readings, int n);
    void NextClick();
    // Raised when a line or cancel is clicked; run after the click returns.
    std::function<void(int line)> onSelect;
    std::function<void()> onCancel;

private:
    // Lines lineH high, 1.2 line heights apart, and the page buttons below
    // them; the window grows when they need more than its design.
    void layOut(double lineH, double buttonH);
};

// A reading's caption: its type's name and the ranks of its n positions.
QString ReadingCaption(const rules::Readings& r, int row, int n);

} // namespace flow
