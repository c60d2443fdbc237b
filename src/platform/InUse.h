#pragma once
// Deleting Qt objects whose own signals or events may be below on the stack.
//
// A handler that runs a nested event loop (a message box, a wait) lets a
// deferred delete asked for inside that loop be carried out by it, under the
// emission that is still running: `deleteLater` alone does not cover that.
// An owner runs every handler of its objects inside an InUse::Scope and
// hands them to dispose(); an object disposed of while a scope is open is
// deleted once the outermost scope has closed, and that emission returned.

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace platform {

class InUse {
    struct State {
        int depth = 0;
        std::vector<QPointer<QObject>> waiting;
    };

public:
    // Open for the length of one handler; it outlives the owner if the
    // handler destroys it.
    class Scope {
    public:
        explicit Scope(const InUse& use) : s_(use.s_) { ++s_->depth; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<State> s_;
    };

    // A handler of the owner's objects is on the stack.
    bool busy() const { return s_->depth > 0; }

    // Deleted through the event loop, and not before every open scope has
    // closed.
    void dispose(QObject* obj) const;

    // Deleted now if no handler is on the stack, else as dispose().
    void destroy(QObject* obj) const;

private:
    std::shared_ptr<State> s_ = std::make_shared<State>();
};

} // namespace platform
