#pragma once
// The dialect chooser: the names of dialect.ini in pages of nine rows, the
// current one red and the others yellow, two arrows to page, a tip beside
// the row under the pointer, and a double click that announces the chosen
// dialect to the table and stores it in the per-user file.

#include "platform/ControlArray.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sound {

// What the chooser needs of the client, asked each time it is needed.
struct DialectChooserEnv {
    std::function<QString()> ProgramFolder;
    std::function<float()> ScaleX, ScaleY;
    std::function<bool()> Translucent;          // pop-ups get alpha 200
    std::function<QString()> DialectIniPath;    // the per-user file in use, or empty
    std::function<void(uint32_t code)> SendNotice;
};

// frmTiShi: the tip "双击选择方言" beside a row.
class DialectTip {
public:
    explicit DialectTip(bool translucent);
    platform::Form form;
};

class FrmDialect {
public:
    static constexpr int PageRows = 9;
    // No more names than there are voice folders (codes 1 to 999).
    static constexpr int MaxDialects = 999;

    // Builds the hidden window and its labels from dialect.ini.
    explicit FrmDialect(DialectChooserEnv env);
    ~FrmDialect();

    platform::Form form;
    platform::ControlArray<platform::Label> Lbl_dialect{form};
    platform::ControlArray<platform::Image> Img_scr{form};

    int16_t DialectCount = 0;
    QStringList DialectCodes;
    int16_t DialectPageFirst = 0, DialectPageLast = 0;
    int16_t DialectTipIndex = -1;
    QString DialectCodeText;

    // Labels made at load; every loop over labels stays below this.
    int LabelCount() const { return labels_; }
    // d is the 1-based current index; a page that holds no label shows none.
    void ShowDialectPage(double d);
    // Count, colours and page again from the per-user file, when there is one.
    void RefreshDialectChooser();
    // The stored choice's label turns red (nothing for a label that does not exist).
    void MarkChosen(int label);
    // The 1-based index stored in the per-user file, as read.
    double StoredIndex() const;

    void Show();
    void Hide();
    bool Visible() const { return form.Visible(); }
    void HideTip();
    DialectTip* tip() const { return tip_.get(); }

    // The events, public so that tests and callers drive them as a user would.
    void ScrollClick(int index);
    void LabelClick(int index);
    void LabelDblClick(int index);
    void LabelMouseMove(int index);
    void FormMouseMove();
    void TipMouseMove();

    static const QColor Red, Yellow;

private:
    void load();
    DialectTip& ensureTip();
    void setLabelsVisible(int first, int last, bool on);
    std::optional<uint32_t> codeOf(int index) const;

    DialectChooserEnv env_;
    int labels_ = 0;
    std::unique_ptr<DialectTip> tip_;
};

} // namespace sound
