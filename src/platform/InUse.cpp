#include "InUse.h"

namespace platform {

InUse::Scope::~Scope()
{
    if (--s_->depth > 0)
        return;
    // Asked for here, at the level of the emission that is returning: the
    // loop that delivered it carries the deletes out after it.
    auto waiting = std::move(s_->waiting);
    s_->waiting.clear();
    for (const QPointer<QObject>& o : waiting)
        if (o)
            o->deleteLater();
}

void InUse::dispose(QObject* obj) const
{
    if (!obj)
        return;
    if (s_->depth > 0)
        s_->waiting.emplace_back(obj);
    else
        obj->deleteLater();
}

void InUse::destroy(QObject* obj) const
{
    if (s_->depth > 0)
        dispose(obj);
    else
        delete obj;
}

} // namespace platform
