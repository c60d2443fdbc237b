// hallstandin: a stand-in for the game hall, for tests and for playing.
//
//   hallstandin [--caption TEXT] [--client PATH | --no-client] [--line LINE]
//               [--table-caption TEXT] [--post N]...
//
// stdin takes "post N", "answer-minimise-after MS" (the table's later
// requests to minimise the hall are answered that late) and "quit", one a
// line. Exit status 1: it could not
// start (no display, or a hall of this caption runs); 2: a --post that is
// no number.

#include "HallStandIn.h"

#include "platform/desktop/QtPlatform.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    // On the display the client takes (platform/desktop/QtPlatform.h).
    platform::QtPlatformForQt display("hallstandin", 1);
    if (!display.missing().empty()) {
        std::fprintf(stderr, "hallstandin: %s\n", display.missing().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    // The client it launches chooses for itself from the desktop's own.
    display.restoreEnvironment();
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Hall stand-in for the table client"));
    p.addHelpOption();
    QCommandLineOption caption(QStringLiteral("caption"), QStringLiteral("Hall window caption."),
                               QStringLiteral("text"), QStringLiteral("Quillon山庄"));
    QCommandLineOption client(QStringLiteral("client"), QStringLiteral("Client program to launch."),
                              QStringLiteral("path"));
    QCommandLineOption noClient(QStringLiteral("no-client"), QStringLiteral("Launch no client."));
    QCommandLineOption line(QStringLiteral("line"), QStringLiteral("Launch line for the client."),
                            QStringLiteral("line"));
    QCommandLineOption table(QStringLiteral("table-caption"),
                             QStringLiteral("Client window caption (default: from the line)."),
                             QStringLiteral("text"));
    QCommandLineOption post(QStringLiteral("post"),
                            QStringLiteral("Message to post once the client's window is up."),
                            QStringLiteral("n"));
    p.addOptions({caption, client, noClient, line, table, post});
    p.process(app);

    hall::Options o;
    o.caption = p.value(caption);
    o.line = p.value(line);
    if (!p.isSet(noClient)) {
        o.client = p.isSet(client) ? p.value(client)
                                   : hall::defaultClientPath(QCoreApplication::applicationDirPath());
    }
    o.tableCaption = p.isSet(table) ? p.value(table) : hall::tableCaptionFromLine(o.line);
    for (const QString& v : p.values(post)) {
        bool ok = false;
        const uint32_t m = v.toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "--post needs a message number\n");
            return 2;
        }
        o.posts.push_back(m);
    }

    hall::HallStandIn hall(std::move(o));
    if (!hall.start())
        return 1;
    return app.exec();
}
