// The two web panes of the assembled client: a loaded page lands on the
// pane's image where the layout put it, at both scales.
#include "ClientRig.h"
#include "HttpServer.h"

#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A login answer (command 18, sub-code 1) naming the first pane's page from
// offset 16.
protocol::Frame LoginAnswer(const QString& page)
{
    protocol::Frame f;
    f[3] = 18;
    f[6] = 1;
    f[15] = 1;
    const QByteArray text = page.toLatin1();
    for (int i = 0; i < text.size() && i < 100; ++i)
        f[16 + i] = static_cast<uint8_t>(text[i]);
    return f;
}

} // namespace

TEST(WebPanes, ALoadedPageCoversItsImageFromTheLayout)
{
    struct Case {
        int screenW, screenH;
        const char* secondPage;
        double birdLeft, birdTop, adLeft, adTop;
    } cases[] = {
        {1280, 1024, "/ad/adpelk.php", 938, 682, 360, 8},
        {800, 600, "/ad/adpelk_86.php", 938 * 0.78125, 682 * 0.78125, 360 * 0.78125, 8 * 0.78125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenW);
        HttpServer web;
        web.answers["/first"] = {200, "text/html", "<html><body>one</body></html>"};
        web.answers[c.secondPage] = {200, "text/html", "<html><body>two</body></html>"};
        ClientRig rig(c.screenW, c.screenH);
        // The second pane's page comes from the platform's site.
        app::ClientOptions opt = rig.client->options();
        opt.platformWebSite = web.url("");
        rig.client.reset();
        rig.client = std::make_unique<app::Client>(rig.clock, opt);
        ASSERT_TRUE(rig.start(NoServerLine()));
        table::Table& t = rig.client->table();
        const table::TableView& v = t.view();
        ASSERT_DOUBLE_EQ(v.Bird.Left(), c.birdLeft);
        ASSERT_DOUBLE_EQ(v.imgAd2.Left(), c.adLeft);

        const protocol::Frame answer = LoginAnswer(web.url("/first"));
        rig.client->entry([&] { rig.fl().DispatchServerCommand(answer); });
        ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser1.Visible() && t.WebBrowser1.Left() == c.birdLeft; }));
        EXPECT_DOUBLE_EQ(t.WebBrowser1.Top(), c.birdTop);
        ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser2.DocumentBound; }));
        ASSERT_TRUE(pumpUntil([&] { return t.WebBrowser2.Left() == c.adLeft; }));
        EXPECT_DOUBLE_EQ(t.WebBrowser2.Top(), c.adTop);
        EXPECT_TRUE(t.WebBrowser2.Visible());
    }
}
