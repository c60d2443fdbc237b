#pragma once
// The host's store of a control's persisted properties: key and value, with
// a value equal to its default left out when written.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace anigif {

class PropertyBag {
public:
    QVariant ReadProperty(const QString& key, const QVariant& def = {}) const
    {
        return values_.contains(key) ? values_.value(key) : def;
    }
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& def = {})
    {
        if (def.isValid() && value == def)
            values_.remove(key);
        else
            values_.insert(key, value);
    }
    bool contains(const QString& key) const { return values_.contains(key); }
    const QVariantMap& values() const { return values_; }

private:
    QVariantMap values_;
};

} // namespace anigif
