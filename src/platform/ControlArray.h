#pragma once
// A control array: element 0 is designed; Load(i) makes element i as a
// copy of element 0's design (geometry, picture, font, caption, container)
// that starts hidden. The array's events carry the element's index.
//
// A missing index is never a crash: find(i) gives nullptr; at(i) asserts in
// a debug build and otherwise hands out a detached, hidden stand-in.

#include "platform/Control.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

template <class T>
class ControlArray {
public:
    explicit ControlArray(Container& parent) : parent_(parent)
    {
        auto first = std::make_unique<T>(parent_);
        wire(*first, 0);
        items_.emplace(0, std::move(first));
    }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // False when the index is taken or negative.
    bool Load(int index)
    {
        if (index < 0 || items_.count(index))
            return false;
        auto item = std::make_unique<T>(parent_);
        item->copyDesignFrom(*items_.at(0));
        item->setVisible(false);
        wire(*item, index);
        items_.emplace(index, std::move(item));
        return true;
    }

    // Element 0 is part of the design and stays. False for a missing index.
    bool Unload(int index)
    {
        if (index == 0)
            return false;
        return items_.erase(index) > 0;
    }

    T* find(int index) const
    {
        auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second.get();
    }

    T& at(int index)
    {
        if (T* t = find(index))
            return *t;
        Q_ASSERT_X(false, "ControlArray::at", "no element with this index");
        if (!standIn_) {
            standIn_ = std::make_unique<T>(parent_);
            standIn_->setVisible(false);
        }
        return *standIn_;
    }
    T& operator[](int index) { return at(index); }

    bool exists(int index) const { return items_.count(index) > 0; }
    int Count() const { return int(items_.size()); }
    int LBound() const { return items_.begin()->first; }
    int UBound() const { return items_.rbegin()->first; }
    std::vector<int> indices() const
    {
        std::vector<int> v;
        for (const auto& kv : items_)
            v.push_back(kv.first);
        return v;
    }

    // Events of every element, with its index first.
    std::function<void(int Index)> Click;
    std::function<void(int Index)> DblClick;
    std::function<void(int Index, int Button, int Shift, double X, double Y)> MouseDown;
    std::function<void(int Index, int Button, int Shift, double X, double Y)> MouseMove;
    std::function<void(int Index, int Button, int Shift, double X, double Y)> MouseUp;
    std::function<void(int Index, int KeyCode, int Shift)> KeyDown;
    std::function<void(int Index, int& KeyAscii)> KeyPress;

private:
    void wire(T& c, int i)
    {
        c.Click = [this, i] { if (Click) Click(i); };
        c.DblClick = [this, i] { if (DblClick) DblClick(i); };
        c.MouseDown = [this, i](int b, int s, double x, double y) { if (MouseDown) MouseDown(i, b, s, x, y); };
        c.MouseMove = [this, i](int b, int s, double x, double y) { if (MouseMove) MouseMove(i, b, s, x, y); };
        c.MouseUp = [this, i](int b, int s, double x, double y) { if (MouseUp) MouseUp(i, b, s, x, y); };
        c.KeyDown = [this, i](int k, int s) { if (KeyDown) KeyDown(i, k, s); };
        c.KeyPress = [this, i](int& a) { if (KeyPress) KeyPress(i, a); };
    }

    Container& parent_;
    std::map<int, std::unique_ptr<T>> items_;
    std::unique_ptr<T> standIn_;
};

} // namespace platform
