#pragma once
// Windowless controls (images, labels, animated pictures) are drawn on their
// container's own surface, so they always lie beneath every windowed control
// of that container (text boxes, list boxes, picture boxes, web panes).
// Bringing a control to the front or sending it to the back orders it only
// among the controls of its own kind. Qt hit-tests in the stacking order of
// sibling widgets, so keeping that order also decides who takes a click.
//
// A widget that is never marked counts as windowed.

class QWidget;

namespace platform {

// Marks the widget windowless and puts it in front of the windowless
// widgets of its parent, beneath every windowed one; it keeps to that kind
// when it is given another parent.
void makeWindowless(QWidget* w);
bool isWindowless(const QWidget* w);

// 0: to the front of the widget's own kind among its siblings; any other
// value: to the back of it.
void orderAmongKind(QWidget* w, int position);

} // namespace platform
