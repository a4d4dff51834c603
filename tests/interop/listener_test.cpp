// Listeners that take indications, refuse them, or do neither.
#include "interop_fixture.h"

#include <elapsed.h>
#include <gmock/gmock.h>
#include <silent_port.h>
#include <thread>

namespace {

class Listener : public InteropFixture {};

constexpr char message[] = "<CIM/>";

TEST_F(Listener, TakesAnIndicationOrNot) {
    for (const auto& [answer, isTaken] : {
             std::pair{"ok", true},
             std::pair{"empty", true},
             std::pair{"no-content", true},
             std::pair{"garbage", true}, // status 200, and no error in it
             std::pair{"cim-error", false},
             std::pair{"cim-error-header", false},
             std::pair{"bad-request", false},
             std::pair{"failure", false},
             std::pair{"redirect", false},
             std::pair{"huge", false},
             std::pair{"no-http", false},
             std::pair{"close", false},
         }) {
        startListener(answer);
        EXPECT_EQ(post(url(), message) == 0, isTaken) << answer;
    }
    EXPECT_EQ(listener->records().size(), 12U) << "one each: nothing is sent twice, or elsewhere";
}

TEST_F(Listener, ThatNeverEndsItsAnswerIsGivenUp) {
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<ServerScript>> listeners;
    for (const char* answer : {"hang", "drip"}) {
        startListener(answer);
        threads.emplace_back([this, to = url()] {
            const double took = seconds([&] { EXPECT_NE(post(to, message), 0); });
            EXPECT_LT(took, 20) << to;
            EXPECT_LT(seconds([&] { EXPECT_NE(post(to + "/other", message), 0); }), 1) << "it is left alone";
        });
        listeners.push_back(std::move(listener));
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(Listener, IsOnADeadMachine) {
    const SilentPort dead(SilentPort::Dead);
    const std::string to = "http://127.0.0.1:" + std::to_string(dead.port()) + '/';
    EXPECT_LT(seconds([&] { EXPECT_NE(post(to, message), 0); }), 8);
    EXPECT_LT(seconds([&] { EXPECT_NE(post(to, message), 0); }), 1) << "it is left alone";
}

// Nobody loses time by a refused connection: the listener gets what comes after its start.
TEST_F(Listener, IsNotThereForAWhile) {
    startListener();
    const std::string port = std::to_string(listener->port());
    const std::string to = url();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post(to, message), 0);
    const auto requests = listener->records(3);
    for (const auto& request : requests)
        EXPECT_EQ(request["connection"], requests[0]["connection"]) << "it stays open";
    listener.reset();
    EXPECT_NE(post(to, message), 0);
    listener = std::make_unique<ServerScript>("indication_listener.py", sysroot.place("/requests"),
                                              std::vector<std::string>{"--port", port});
    EXPECT_EQ(post(to, message), 0);
}

TEST_F(Listener, IsReachedOverHttpOnly) {
    startListener();
    const std::string port = std::to_string(listener->port());
    // Gopher sends what its URL says, which could be a request to anybody.
    EXPECT_NE(
        post("gopher://127.0.0.1:" + port + "/_POST%20/%20HTTP/1.0%0D%0AContent-Length:%200%0D%0A%0D%0A",
             message),
        0);
    for (const std::string& to : {"ftp://127.0.0.1:" + port + "/x", std::string("no url"), std::string()})
        EXPECT_NE(post(to, message), 0) << to;
    EXPECT_NE(post(url(), nullptr), 0);
    EXPECT_TRUE(listener->records().empty());
}

// The library takes any path behind the port, also one that makes address and port a user and a password to
// who reads URLs.
TEST_F(Listener, IsTheAddressThatWasChecked) {
    startListener();
    const std::string port = std::to_string(listener->port());
    const std::string checked = "http://127.0.0.1:" + port;
    EXPECT_EQ(post(checked + "@127.0.0.2:1/x", message), 0);
    EXPECT_EQ(post(checked + "y@127.0.0.2:1/x", message), 0);
    EXPECT_EQ(post(checked + "?at@all", message), 0);
    std::vector<std::string> paths;
    for (const auto& request : listener->records(3))
        paths.push_back(request["path"]);
    EXPECT_THAT(paths, testing::ElementsAre("/@127.0.0.2:1/x", "/y@127.0.0.2:1/x", "/?at@all"));
    for (const char* other : {"http://192.0.2.1:+80@127.0.0.1:", "http://user@127.0.0.1:",
                              "http://user:password@127.0.0.1:", "http://192.0.2.1:99999@127.0.0.1:"})
        EXPECT_NE(post(other + port + "/x", message), 0) << other;
    EXPECT_EQ(listener->records().size(), 3U);
}

TEST_F(Listener, IsNotLookedForThroughAProxy) {
    startListener();
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    EXPECT_EQ(post(url(), message), 0);
    unsetenv("http_proxy");
}

} // namespace
