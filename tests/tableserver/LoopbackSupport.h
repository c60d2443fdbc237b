/*
 * Runs the real server inside the test and connects clients to its port. A test calls start first,
 * because join takes the port from the running server, and then join once for each client.
 */
#pragma once
// The table server in this process on a loopback port, bots at no delay.

#include "TableServer.h"
#include "TestClient.h"
#include "platform/core/Gbk.h"

#include <gtest/gtest.h>

#include <memory>

namespace tabletest {

struct Loopback : ::testing::Test {
    std::unique_ptr<tableserver::TableServer> server;

    // The extra arguments follow the defaults, so a test can give an option such as --bot-delay
    // again with its own value. A failed ASSERT returns from this method only, not from the
    // calling test.
    void start(const QStringList& extra = {})
    {
        tableserver::Config c;
        QString error;
        ASSERT_TRUE(c.parseArgs(QStringList{"tableserver", "--account", "p1:k1", "--account", "p2:k2", "--spectator",
                                            "w1:kw", "--seed", "11", "--bot-delay", "0"}
                                    + extra,
                                &error))
            << error.toStdString();
        server = std::make_unique<tableserver::TableServer>(c, false);
        ASSERT_TRUE(server->listen(&error)) << error.toStdString();
    }
    // Returns once enough player records are in: three by default, two for a two-seat table. On a
    // timeout it records a failure and still returns the client.
    std::unique_ptr<TestClient> join(const std::string& account, const std::string& key, size_t records = 3)
    {
        auto c = std::make_unique<TestClient>(server->port());
        c->login(account, key);
        if (!c->waitFor([&] { return c->all(protocol::CmdPlayerInfo).size() >= records; }))
            ADD_FAILURE() << account << " has " << c->all(protocol::CmdPlayerInfo).size() << " player records, not "
                          << records;
        return c;
    }
    void TearDown() override { server.reset(); }
};

// Frame texts hold GBK bytes, so expected text is converted before the comparison.
inline std::string Text(const char* utf8) { return platform::ToGbk(QString::fromUtf8(utf8)).toStdString(); }

} // namespace tabletest
