#pragma once
// The system's web browser.

#include <QString>
#include <QUrl>

namespace platform {

// Opens an http or https address in the system's browser. Anything else is
// refused (false): addresses can come from outside the program.
bool OpenInBrowser(const QString& url);

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& url);
bool IsWebAddress(const QUrl& url);

} // namespace platform
