#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandro::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// One request as the server read it.
struct RecordedRequest {
    std::string method;
    std::string target;
    HeaderList headers{};
    std::string body{};

    /// The first header of that name (case-insensitive), if any.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
    [[nodiscard]] bool hasHeader(std::string_view name) const { return header(name).has_value(); }
};

/// A gate that a scripted reply can wait for; the test opens it.
class Gate {
public:
    void open();
    /// Waits until opened or the server stops; true when opened.
    bool wait(const std::function<bool()>& stopping);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
    friend class LoopbackServer;
};

/// What the server does with one request.
struct Reply {
    /// One piece of a streamed body, written as its own chunk after an optional pause or gate.
    struct Chunk {
        std::string data{};
        std::chrono::milliseconds pauseBefore{0};
        std::shared_ptr<Gate> gate{};
    };

    int status = 200;
    std::string reason{};
    HeaderList headers{};
    /// Sent whole with a Content-Length, unless `chunks` is set.
    std::string body{};
    /// When set, the body is sent with chunked transfer encoding, piece by piece.
    std::optional<std::vector<Chunk>> chunks{};
    /// Cut the connection instead of finishing the body: after `body` (which then falls short of the
    /// announced length) or after the last chunk (without the terminating chunk).
    bool cut = false;
    /// After the last chunk, keep the connection open (no terminating chunk) until the client goes.
    bool holdOpen = false;
    /// Read the request and never answer (the connection stays open until the client goes or the server
    /// stops).
    bool neverAnswer = false;
    /// Close the connection after answering.
    bool close = false;
    /// Read the request, then cut the connection at once without answering (a server that went away
    /// after taking the request).
    bool drop = false;

    static Reply json(int status, std::string body, HeaderList headers = {});
    static Reply text(int status, std::string body, std::string contentType = "text/plain");
    /// A chunked text/event-stream answer.
    static Reply events(std::vector<Chunk> chunks, bool cut = false);
    static Reply silent();
    /// Reads the request and cuts the connection without a word.
    static Reply dropped();
};

/// An HTTP/1.1 server on 127.0.0.1 on an ephemeral port, run on its own threads. Replies are taken from the
/// queue in order; when it is empty the handler answers (by default 404). Every request is recorded.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    /// "http://127.0.0.1:<port>"
    [[nodiscard]] std::string url() const;

    void enqueue(Reply reply);
    void setHandler(Handler handler);
    /// Reads request bodies slowly: after the head, pauses before each of the first `reads` reads from the
    /// socket (each at most 64 KiB).
    void setReadPause(std::chrono::milliseconds pause, int reads);

    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    [[nodiscard]] std::size_t requestCount() const;
    /// Waits (bounded, real time) until at least `n` requests have arrived.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    /// How many times a client went away while the server held a connection open for it (a silent reply, or
    /// a stream held open).
    [[nodiscard]] std::size_t peerClosures() const;
    bool waitForPeerClosures(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    /// Number of connections accepted so far.
    [[nodiscard]] std::size_t connectionCount() const;

    /// Stops accepting, cuts every open connection and joins the threads. Called by the destructor.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
};

} // namespace tandro::test
