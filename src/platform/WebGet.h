#pragma once
// Downloads from the web for the program's own panes and pictures: http and
// https only, wherever a redirect points.

#include <QUrl>
#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// The largest picture the program downloads; a longer one is stopped.
inline constexpr qint64 MaxPictureBytes = 8 * 1024 * 1024;

// Starts a GET of an http(s) address. Redirects are followed to http(s)
// addresses only and never from https down to http; any other ends the
// reply with an error.
QNetworkReply* WebGet(QNetworkAccessManager& net, const QUrl& url, int timeoutMs);

} // namespace platform
