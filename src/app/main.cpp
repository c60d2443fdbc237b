#include "app/Client.h"
#include "platform/Clock.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    platform::RealClock clock;
    app::Client client(clock);
    return 0;
}
