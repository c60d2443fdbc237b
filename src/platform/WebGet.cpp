#include "WebGet.h"

#include "Browser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace platform {

QNetworkReply* WebGet(QNetworkAccessManager& net, const QUrl& url, int timeoutMs)
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* r = net.get(req);
    // Qt refuses https to http itself; a page's server must not send us to
    // a local file or another scheme either.
    QObject::connect(r, &QNetworkReply::redirected, r, [r](const QUrl& to) {
        if (!IsWebAddress(to))
            r->abort();
    });
    return r;
}

} // namespace platform
