// tableserver: the server's side of the table protocol, for tests and play.
// Listens on 127.0.0.1; prints "listening PORT" and one line per event;
// takes control commands on stdin (see TableServer::command).

#include "Config.h"
#include "TableServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tableserver::Config config;
    QString error;
    if (!config.parseArgs(app.arguments(), &error)) {
        std::fprintf(stderr, "tableserver: %s\n", qPrintable(error));
        return 2;
    }
    tableserver::TableServer server(std::move(config));
    if (!server.listen(&error)) {
        std::fprintf(stderr, "tableserver: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
