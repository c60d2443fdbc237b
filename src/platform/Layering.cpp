#include "Layering.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

constexpr const char* kWindowless = "windowless";

// Lives on a windowless widget: keeps it in its kind across a new parent.
class KindKeeper : public QObject {
public:
    explicit KindKeeper(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (obj == widget_ && ev->type() == QEvent::ParentChange)
            orderAmongKind(widget_, 0);
        return false;
    }

private:
    QWidget* widget_;
};

} // namespace

void makeWindowless(QWidget* w)
{
    if (!w || isWindowless(w))
        return;
    w->setProperty(kWindowless, true);
    new KindKeeper(w);
    orderAmongKind(w, 0);
}

bool isWindowless(const QWidget* w)
{
    return w->property(kWindowless).toBool();
}

void orderAmongKind(QWidget* w, int position)
{
    if (!w)
        return;
    QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow()) {
        position == 0 ? w->raise() : w->lower();
        return;
    }
    // The lowest windowed sibling: the windowless ones all lie beneath it.
    QWidget* firstWindowed = nullptr;
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (s && s != w && !s->isWindow() && !isWindowless(s)) {
            firstWindowed = s;
            break;
        }
    }
    const bool front = position == 0;
    if (isWindowless(w)) {
        if (!front)
            w->lower();
        else if (firstWindowed)
            w->stackUnder(firstWindowed);
        else
            w->raise();
    } else {
        // The back of the windowed ones is just above every windowless one.
        if (!front && firstWindowed)
            w->stackUnder(firstWindowed);
        else
            w->raise();
    }
}

} // namespace platform
