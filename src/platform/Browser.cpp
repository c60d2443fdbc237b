/*
 * Hands an address to the desktop's browser after strict parsing finds a valid http or https URL
 * with a host; check and opening parse the text in the same way.
 */
#include "Browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool IsWebAddress(const QString& url)
{
    return IsWebAddress(QUrl(url, QUrl::StrictMode));
}

bool IsWebAddress(const QUrl& u)
{
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !u.host().isEmpty();
}

bool OpenInBrowser(const QString& url)
{
    if (!IsWebAddress(url))
        return false;
    return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

} // namespace platform
