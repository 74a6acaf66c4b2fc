#include "api/client/curl_engine.hpp"

#include "api/client/contract_names.hpp"
#include "api/client/url_error.hpp"

#include "api/client/curl_library.hpp"
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tandro {

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

bool requestIsSafe(const HttpRequest& request) {
    if (!isSafeHeaderValue(request.method) || !isSafeHeaderValue(request.url) ||
        request.url.find(' ') != std::string::npos) {
        return false;
    }
    for (const auto& [name, value] : request.headers) {
        if (name.empty() || !isSafeHeaderValue(name) || name.find(':') != std::string::npos ||
            !isSafeHeaderValue(value)) {
            return false;
        }
    }
    return true;
}

// Whether the caller may send the request again after a failure: a GET, or a request carrying an
// idempotency key. Any other must reach the server at most once.
bool mayBeRepeated(const HttpRequest& request) {
    return request.method == "GET" || request.header(ContractNames::Header::idempotencyKey).has_value();
}

} // namespace

struct CurlEngine::Impl {
    struct Transfer {
        std::uint64_t id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpRequest request;
        Handlers handlers;
        HttpResponseHead head;
        bool headDelivered = false;
        // Whether the request has gone out once, and whether libcurl then tried to send it again.
        bool sent = false;
        bool resendRefused = false;
        curl_off_t uploaded = 0;
        Impl* owner = nullptr;
    };

    struct Command {
        enum Kind { start, abort } kind;
        std::uint64_t id = 0;
        int code = 0;
        std::unique_ptr<Transfer> transfer;
    };

    CURLM* multi = nullptr;
    // Wakes the thread from its poll: one write here and one read there (libcurl's own wake-up takes a
    // send and two reads).
    int wakeFd = -1;
    std::thread thread;
    std::mutex mutex;
    std::vector<Command> commands;
    std::atomic<bool> running{true};
    std::atomic<std::uint64_t> nextId{1};
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    // Easy handles of ended transfers, reset and kept for the next: a fresh one costs an allocation and
    // libcurl's setting up of every default (on the I/O thread, so on the way of every request).
    std::vector<CURL*> spare;

    Impl() = default;

    ~Impl() {
        running = false;
        if (thread.joinable()) {
            wake();
            thread.join();
        }
        if (wakeFd >= 0) {
            ::close(wakeFd);
        }
        for (CURL* e : spare) {
            curl_easy_cleanup(e);
        }
        if (multi) {
            curl_multi_cleanup(multi);
        }
    }

    void wake() const {
        if (wakeFd >= 0) {
            (void)::eventfd_write(wakeFd, 1);
        } else {
            curl_multi_wakeup(multi);
        }
    }

    void post(Command command) {
        bool wakeThread = false;
        {
            std::lock_guard lock(mutex);
            // The thread takes every queued command before it polls again: only the first of a run of
            // commands has to wake it.
            wakeThread = commands.empty();
            commands.push_back(std::move(command));
            // libcurl (and the TLS library under it) and the I/O thread start with the first transfer.
            if (!thread.joinable()) {
                static GlobalInit init;
                multi = curl_multi_init();
                wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
                thread = std::thread([this] {
                    pthread_setname_np(pthread_self(), "http-io");
                    loop();
                });
            }
        }
        if (wakeThread) {
            wake();
        }
    }

    static size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::string_view line(buffer, size * count);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim answer's headers are forgotten.
            t->head.headers.clear();
        } else if (trim(line).empty()) {
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 200 && !t->headDelivered) {
                t->head.status = status;
                t->headDelivered = true;
                if (t->handlers.head) {
                    t->handlers.head(std::move(t->head));
                }
            }
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            t->head.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
        }
        return size * count;
    }

    static size_t onBody(char* buffer, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        t->owner->deliverHead(*t);
        if (t->handlers.data) {
            t->handlers.data(std::string_view(buffer, size * count));
        }
        return size * count;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
        auto* t = static_cast<Transfer*>(user);
        if (uploaded > t->uploaded) {
            t->uploaded = uploaded;
            if (t->handlers.sent) {
                t->handlers.sent();
            }
        }
        return 0;
    }

    // Runs each time the request is about to go out on a connection. libcurl sends a request again by
    // itself when a reused connection dies before any answer; that second send is refused, so that a retry
    // is the caller's decision, under its own count and pause.
    static int onPrerequest(void* user, char*, char*, int, int) {
        auto* t = static_cast<Transfer*>(user);
        if (t->sent) {
            t->resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        t->sent = true;
        return CURL_PREREQFUNC_OK;
    }

    // A new connection for a request that has gone out already can only be for such a second send: refused
    // before connecting.
    static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
        auto* t = static_cast<Transfer*>(user);
        if (t->sent) {
            t->resendRefused = true;
            return CURL_SOCKET_BAD;
        }
        return ::socket(address->family, address->socktype, address->protocol);
    }

    void deliverHead(Transfer& t) {
        if (t.headDelivered) {
            return;
        }
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.head.status = status;
        t.headDelivered = true;
        if (t.handlers.head) {
            t.handlers.head(std::move(t.head));
        }
    }

    void configure(Transfer& t) {
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Send the path exactly as built: no ".." or "." folding.
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::onPrerequest);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
        if (!mayBeRepeated(r)) {
            // A connection of its own, which libcurl never sends a request on twice. On a reused one that
            // the server closed meanwhile, the request would fail without having reached the server.
            curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        }

        if (r.method == "GET" && !r.body) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (r.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else {
            // Also a GET with a body, which libcurl would otherwise send as a POST.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        if (r.body) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body->data());
            // Upload progress, so that a long upload counts as activity.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        } else if (r.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
        }

        bool hasContentType = false;
        bool hasAccept = false;
        for (const auto& [name, value] : r.headers) {
            std::string line = name + ": " + value;
            if (value.empty()) {
                line = name + ";"; // libcurl's way of sending a header with an empty value
            }
            t.headers = curl_slist_append(t.headers, line.c_str());
            hasContentType = hasContentType || curl_strequal(name.c_str(), "Content-Type");
            hasAccept = hasAccept || curl_strequal(name.c_str(), "Accept");
        }
        // Headers libcurl would add by itself: none but what the request names goes out.
        t.headers = curl_slist_append(t.headers, "Expect:");
        if (!hasContentType) {
            t.headers = curl_slist_append(t.headers, "Content-Type:");
        }
        if (!hasAccept) {
            t.headers = curl_slist_append(t.headers, "Accept:");
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    }

    void finish(Transfer& t, int code) {
        if (code == 0) {
            deliverHead(t);
        }
        if (t.handlers.done) {
            t.handlers.done(code);
        }
    }

    void release(std::uint64_t id) {
        auto it = transfers.find(id);
        if (it == transfers.end()) {
            return;
        }
        curl_multi_remove_handle(multi, it->second->easy);
        keepOrFree(it->second->easy);
        curl_slist_free_all(it->second->headers);
        transfers.erase(it);
    }

    // Up to a few handles are kept (each holds its buffers); curl_easy_reset drops every option and
    // callback of the last transfer.
    void keepOrFree(CURL* easy) {
        constexpr std::size_t kept = 4;
        if (spare.size() < kept) {
            curl_easy_reset(easy);
            spare.push_back(easy);
        } else {
            curl_easy_cleanup(easy);
        }
    }

    CURL* easyHandle() {
        if (spare.empty()) {
            return curl_easy_init();
        }
        CURL* easy = spare.back();
        spare.pop_back();
        return easy;
    }

    void handle(Command& command) {
        if (command.kind == Command::start) {
            auto t = std::move(command.transfer);
            if (!requestIsSafe(t->request)) {
                t->handlers.done(URLError::badURL);
                return;
            }
            t->owner = this;
            t->easy = easyHandle();
            configure(*t);
            curl_multi_add_handle(multi, t->easy);
            auto id = t->id;
            transfers.emplace(id, std::move(t));
            return;
        }
        auto it = transfers.find(command.id);
        if (it == transfers.end()) {
            return;
        }
        auto handlers = std::move(it->second->handlers);
        release(command.id);
        if (handlers.done) {
            handlers.done(command.code);
        }
    }

    void loop() {
        // Swapped with the queue, so that both keep their room from one round to the next.
        std::vector<Command> pending;
        while (running) {
            {
                std::lock_guard lock(mutex);
                pending.swap(commands);
            }
            for (auto& command : pending) {
                handle(command);
            }
            pending.clear();
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                Transfer* t = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                int code = message->data.result == CURLE_OK ? 0 : urlErrorCode(message->data.result);
                if (t->resendRefused) {
                    code = URLError::networkConnectionLost;
                }
                auto id = t->id;
                finish(*t, code);
                release(id);
            }
            // libcurl shortens the wait to its own next timeout; with nothing running only a command (or the
            // end) wakes the thread.
            curl_waitfd woken{wakeFd, CURL_WAIT_POLLIN, 0};
            curl_multi_poll(multi, wakeFd >= 0 ? &woken : nullptr, wakeFd >= 0 ? 1 : 0,
                            transfers.empty() ? 24 * 3600 * 1000 : 1000, nullptr);
            if (woken.revents != 0) {
                eventfd_t count = 0;
                (void)::eventfd_read(wakeFd, &count);
            }
        }
        for (auto& [id, t] : transfers) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headers);
            if (t->handlers.done) {
                t->handlers.done(URLError::cancelled);
            }
        }
        transfers.clear();
        std::lock_guard lock(mutex);
        for (auto& command : commands) {
            if (command.kind == Command::start && command.transfer->handlers.done) {
                command.transfer->handlers.done(URLError::cancelled);
            }
        }
        commands.clear();
    }
};

CurlEngine::CurlEngine() : impl_(std::make_unique<Impl>()) {}

CurlEngine::~CurlEngine() = default;

std::uint64_t CurlEngine::start(HttpRequest request, Handlers handlers) {
    auto transfer = std::make_unique<Impl::Transfer>();
    transfer->id = impl_->nextId++;
    transfer->request = std::move(request);
    transfer->handlers = std::move(handlers);
    auto id = transfer->id;
    impl_->post({Impl::Command::start, id, 0, std::move(transfer)});
    return id;
}

void CurlEngine::abort(std::uint64_t id, int code) {
    impl_->post({Impl::Command::abort, id, code, nullptr});
}

int CurlEngine::urlErrorCode(int curlCode) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
        return URLError::cannotFindHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return URLError::dnsLookupFailed;
    case CURLE_COULDNT_CONNECT:
        return URLError::cannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
        return URLError::timedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return URLError::networkConnectionLost;
    case CURLE_URL_MALFORMAT:
        return URLError::badURL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return URLError::unsupportedURL;
    case CURLE_WEIRD_SERVER_REPLY:
        return URLError::badServerResponse;
    case CURLE_BAD_CONTENT_ENCODING:
        return URLError::cannotDecodeContentData;
    case CURLE_PEER_FAILED_VERIFICATION:
        return URLError::serverCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
        return URLError::secureConnectionFailed;
    case CURLE_SSL_CERTPROBLEM:
        return URLError::clientCertificateRejected;
    case CURLE_ABORTED_BY_CALLBACK:
        return URLError::cancelled;
    default:
        return URLError::unknown;
    }
}

} // namespace tandro
