// A connection's life: wait for a request's first byte (idle deadline), read its head (head
// deadline) and body (body deadline), hand it to the handler pool, write the answer, and again.
// Every refusal of a request that was not read whole closes the connection after its answer.
#include "HttpSession.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <array>
#include <cerrno>

#include "Log.h"

namespace svc {
namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Longer targets get 414, as a request line of more than the head's limit does.
constexpr size_t kMaxTargetBytes = 8 * 1024;
// The whole time a closing connection is drained, not the time for each read.
constexpr auto kLinger = std::chrono::seconds(2);
// 8 MiB. Checked before each read of at most 4096 bytes, so the total can pass it by one such
// read.
constexpr size_t kMaxDrainBytes = 8 << 20;
// Sent without its terminating NUL, hence the `sizeof kContinue - 1` where it is written.
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// In milliseconds, as poll() takes it. A longer wait would hold a handler thread longer for a
// client that may send nothing.
constexpr int kServeHereWaitMs = 1;

// Recognises the HTTP parser's errors by their category. The two exceptions mean that the peer
// closed, so nobody is left to answer. The limit errors share the category, so callers must test
// for those first to give them their own status.
bool isParseError(const error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_method).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

}  // namespace

// The acceptor has already raised the counter that `counted` selects, `open` or `refusing`; the
// session only gives it back. The buffer may hold 1 KB more than the head's limit, 17408 bytes by
// default.
HttpSession::HttpSession(tcp::socket socket, HttpShared& shared, bool counted)
    : m_socket(std::move(socket)),
      m_timer(m_socket.get_executor()),
      m_buffer(shared.limits.maxHeaderBytes + 1024),
      m_shared(shared),
      m_counted(counted) {
    error_code ec;
    // The peer may have left already, and the overload taking `ec` reports that instead of
    // throwing. The log then shows "-" as its address.
    tcp::endpoint peer = m_socket.remote_endpoint(ec);
    m_peer = ec ? std::string("-") : peer.address().to_string();
}

// Pending operations hold the session by shared_ptr, so this runs when the last of them is gone.
// That is how a connection closes here: a step that starts no further operation ends it and frees
// its place.
HttpSession::~HttpSession() {
    if (m_counted) {
        --m_shared.open;
    } else {
        --m_shared.refusing;
    }
}

void HttpSession::start() {
    error_code ignored;
    // Without this the system may hold back a short last segment of an answer until the peer
    // acknowledges the one before.
    m_socket.set_option(tcp::no_delay(true), ignored);
    waitForRequest();
}

// Answers without reading a request. The fields that logAnswer prints are set here because
// newParser, which sets them otherwise, has not run.
void HttpSession::refuseAtOnce() {
    m_method = "-";
    m_path = "-";
    m_started = std::chrono::steady_clock::now();
    reply(errorReply(503, "too many connections"), true, false);
}

// Starts the deadline of the next step, replacing the one before. On expiry it cancels the
// socket's operations, whose handlers then see an error and read m_timedOut to tell a timeout from
// a lost peer. The timer holds only a weak pointer, so it does not keep a finished session alive.
void HttpSession::arm(std::chrono::milliseconds deadline) {
    // Each arm or disarm changes the number. If the wait armed as 5 has already expired and is
    // queued when disarm makes it 6, its handler finds 5 != 6 and does nothing.
    const unsigned armed = ++m_deadline;
    m_timedOut = false;
    m_timer.expires_after(deadline);
    m_timer.async_wait([weak = weak_from_this(), armed](error_code ec) {
        auto self = weak.lock();
        // A wait that ended just as its step did must not cut the step after it.
        if (ec || !self || self->m_deadline != armed) return;
        self->m_timedOut = true;
        error_code ignored;
        self->m_socket.cancel(ignored);
    });
}

// cancel() cannot recall a wait that has already completed and is queued; the raised number makes
// that one harmless.
void HttpSession::disarm() {
    ++m_deadline;
    m_timer.cancel();
}

// The resting point between requests. While stopping it starts nothing, so the session ends with
// its caller's pointer.
void HttpSession::waitForRequest() {
    if (m_shared.stopping) return;
    // A pipelined request is here already.
    if (m_buffer.size() > 0) return readHead();
    // An idle connection keeps no buffer.
    m_buffer.shrink_to_fit();
    arm(m_shared.limits.idleTimeout);
    // Waits only for the socket to become readable and reads no byte, so no buffer is needed
    // meanwhile. A peer that closes wakes it too; readHead then meets the end of the stream and
    // onHead returns without an answer.
    m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
        // Idle past the deadline, or gone: closed without a word.
        if (ec || self->m_timedOut) return;
        self->readHead();
    });
}

// A parser serves one message, so each request gets a new one. The clock for the log starts here
// too, which leaves the idle wait out of the logged time.
void HttpSession::newParser() {
    m_started = std::chrono::steady_clock::now();
    m_method = "-";
    m_path = "-";
    m_parser.emplace();
    m_parser->header_limit(static_cast<std::uint32_t>(m_shared.limits.maxHeaderBytes));
    m_parser->body_limit(m_shared.limits.maxBodyBytes);
}

void HttpSession::readHead() {
    newParser();
    continueReading({});
}

// Takes up a request at any stage: readHead comes with nothing parsed, serveHere with a parser
// that may hold part of the head or all of it. need_more only says that bytes are lacking, so it
// leads on to reading.
void HttpSession::continueReading(error_code ec) {
    if (ec && ec != http::error::need_more) return onHead(ec);
    if (m_parser->is_header_done()) return onHead({});
    arm(m_shared.limits.headerTimeout);
    http::async_read_header(m_socket, m_buffer, *m_parser,
                            [self = shared_from_this()](error_code ec, size_t) { self->onHead(ec); });
}

// Fills in the method and path for the log when no whole head was read. The parser is asked first
// because bytes it has consumed are no longer in the buffer; only without a target there are the
// raw bytes used.
void HttpSession::nameFromPartialRequest() {
    const auto& message = m_parser->get();
    if (!message.target().empty()) {
        RequestLineStart named =
            requestLineStart(std::string(message.method_string()) + " " + std::string(message.target()));
        m_method = named.method;
        m_path = named.path;
        m_version = message.version();
        return;
    }
    const auto data = m_buffer.data();
    RequestLineStart named =
        requestLineStart(std::string_view(static_cast<const char*>(data.data()), data.size()));
    m_method = named.method;
    m_path = named.path;
}

void HttpSession::onHead(error_code ec) {
    if (ec) {
        // Comes before the refusals because the answer's log line prints these names.
        nameFromPartialRequest();
        // Tested before the error codes: a read cut off by the deadline ends with a cancellation
        // error, which none of the cases below would answer.
        if (m_timedOut) {
            m_shared.slowRequests.note("no whole request head within " +
                                       std::to_string(m_shared.limits.headerTimeout.count()) + " ms from " +
                                       m_peer);
            return refuse(408, "request head too slow");
        }
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            // A request line that alone passes the limit is a target too long.
            const auto data = m_buffer.data();
            const std::string_view received(static_cast<const char*>(data.data()), data.size());
            if (m_parser->get().target().empty() && received.find('\n') == std::string_view::npos)
                return refuse(414, "request target too long");
            // The request line did arrive here, so the fields are too large. With a 16 KB limit, a
            // short request line with 20 KB of cookies ends here, while 20 KB of path without a
            // line end gets the 414 above.
            return refuse(431, "request head too large");
        }
        // A declared Content-Length above the limit is reported as soon as the head is parsed,
        // before the body is read. This must precede isParseError, which would make it a 400.
        if (ec == http::error::body_limit) return refuse(413, "body too large");
        if (isParseError(ec)) return refuse(400, "malformed request");
        // The peer left.
        return;
    }
    // On false the refusal is already under way, so nothing more may be started.
    if (!takeHead()) return;
    if (m_parser->is_done()) return handle();
    const auto expect = m_parser->get()[http::field::expect];
    // Such a client holds its body back until it gets this interim answer. HTTP/1.0 has no 1xx
    // answers, so a 1.0 client is sent none and its body is simply read.
    if (m_version >= 11 && boost::beast::iequals(expect, "100-continue")) {
        net::async_write(m_socket, net::buffer(kContinue, sizeof kContinue - 1),
                         [self = shared_from_this()](error_code ec, size_t) {
                             // The body's deadline starts only once the interim answer is out. If
                             // the write failed, nothing further is started and the session ends.
                             if (!ec) self->readBody();
                         });
        return;
    }
    readBody();
}

// Copies what is needed from the head into the session. Version and method are set before the
// target is checked, because a refusal uses them for its answer and its log line. False means that
// the refusal has been sent or handed over.
bool HttpSession::takeHead() {
    const auto& message = m_parser->get();
    m_version = message.version();
    m_method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    std::string path, query;
    if (target.size() > kMaxTargetBytes) {
        // The raw target may be very long or malformed, so the log gets the bounded form from
        // requestLineStart.
        m_path = requestLineStart(m_method + " " + std::string(target)).path;
        refuse(414, "request target too long");
        return false;
    }
    if (!splitTarget(target, path, query)) {
        m_path = requestLineStart(m_method + " " + std::string(target)).path;
        refuse(400, "malformed request target");
        return false;
    }
    m_path = std::move(path);
    m_query = std::move(query);
    return true;
}

void HttpSession::readBody() {
    arm(m_shared.limits.bodyTimeout);
    http::async_read(m_socket, m_buffer, *m_parser,
                     [self = shared_from_this()](error_code ec, size_t) { self->onBody(ec); });
}

// Errors matched by none of the cases mean that the peer left: no answer is tried and the session
// ends.
void HttpSession::onBody(error_code ec) {
    if (!ec) return handle();
    if (m_timedOut) {
        m_shared.slowRequests.note("no whole body within " +
                                   std::to_string(m_shared.limits.bodyTimeout.count()) + " ms from " +
                                   m_peer);
        return refuse(408, "request body too slow");
    }
    // A chunked body declares no length, so it can pass the limit only here, while it is being
    // read.
    if (ec == http::error::body_limit) return refuse(413, "body too large");
    if (isParseError(ec)) return refuse(400, "malformed request body");
}

// Empties the parser into a plain request, so takeHead must have run before. m_method and m_path
// are copied, not moved, because logAnswer still needs them after the answer; the query and the
// body are moved.
HttpRequest HttpSession::takeRequest() {
    auto message = m_parser->release();
    m_parser.reset();
    // HTTP/1.1 keeps the connection unless the client says close, while 1.0 closes it unless the
    // client asks to keep it.
    m_keepAlive = message.keep_alive();
    m_isHead = message.method() == http::verb::head;

    HttpRequest request;
    request.method = m_method;
    request.path = m_path;
    request.query = std::move(m_query);
    // A present but empty Content-Type must differ from none at all: isFormBody accepts only the
    // missing one. Hence the separate flag.
    if (auto type = message.find(http::field::content_type); type != message.end()) {
        request.hasContentType = true;
        request.contentType = std::string(type->value());
    }
    if (auto cookie = message.find(http::field::cookie); cookie != message.end())
        request.cookies = std::string(cookie->value());
    if (auto codings = message.find(http::field::accept_encoding); codings != message.end())
        request.acceptEncoding = std::string(codings->value());
    if (auto tag = message.find(http::field::if_none_match); tag != message.end())
        request.ifNoneMatch = std::string(tag->value());
    request.body = std::move(message.body());
    request.peer = m_peer;
    return request;
}

// Passes a whole request from the I/O thread to the pool. The deadline is dropped first, since a
// handler has none and an expiry would cancel the socket's operations under it.
void HttpSession::handle() {
    disarm();
    // Counted before posting, so stop() also waits for requests still queued in the pool.
    ++m_shared.handling;
    m_shared.handlers.post([self = shared_from_this(), request = takeRequest()]() mutable {
        HttpAnswer answer = self->m_shared.routes.answer(request);
        --self->m_shared.handling;
        if (self->reply(std::move(answer), !self->m_keepAlive, true) == After::ServeNext) self->serveHere();
    });
}

// Goes on with a kept connection on the handler thread, which saves two changes of thread for each
// request. No asynchronous operation is pending meanwhile, so this thread has the session to
// itself; each return either hands it on or lets it end.
void HttpSession::serveHere() {
    for (;;) {
        if (m_shared.stopping) return;
        // Bytes left from the last read may hold a pipelined request, so the socket is read only
        // when there are none.
        if (m_buffer.size() == 0) {
            const Arrival arrival = readHere();
            if (arrival == Arrival::Gone) return;
            if (arrival == Arrival::Nothing) return waitForRequest();
        }
        newParser();
        error_code ec;
        // One put() may stop at the end of the head, so the loop feeds it again for the body. It
        // ends when the request is whole, the buffer is empty, or no progress is made.
        while (!m_parser->is_done() && m_buffer.size() > 0) {
            const size_t used = m_parser->put(m_buffer.data(), ec);
            m_buffer.consume(used);
            if (ec || used == 0) break;
        }
        if (ec || !m_parser->is_done()) {
            // The rest of the request comes later, or it is refused: the I/O thread goes on with it.
            net::post(m_socket.get_executor(),
                      [self = shared_from_this(), ec] { self->continueReading(ec); });
            return;
        }
        // Not done before the hand-over above, because there onHead calls it; each request goes
        // through it on one path only.
        if (!takeHead()) return;
        HttpRequest request = takeRequest();
        ++m_shared.handling;
        HttpAnswer answer = m_shared.routes.answer(request);
        --m_shared.handling;
        if (reply(std::move(answer), !m_keepAlive, true) != After::ServeNext) return;
    }
}

// Nothing means no request yet, so the caller goes back to waiting on the I/O thread; Gone means
// the connection is over.
HttpSession::Arrival HttpSession::readHere() {
    // A client that sends its next request as soon as it has an answer is served on; only a free
    // handler thread waits for it, and only a moment.
    const int wait = m_shared.handlers.hasIdleThreads() ? kServeHereWaitMs : 0;
    pollfd ready{m_socket.native_handle(), POLLIN, 0};
    // 0 is the wait running out and -1 a failure such as a signal. A hang-up counts as ready, and
    // recv() then tells what happened.
    if (::poll(&ready, 1, wait) != 1) return Arrival::Nothing;
    // prepare() throws beyond the buffer's maximum, so the size is capped by what is left: by
    // default min(16384, 17408 - 0) = 16384.
    const size_t room = std::min<size_t>(16 * 1024, m_buffer.max_size() - m_buffer.size());
    auto space = m_buffer.prepare(room);
    const ssize_t n = ::recv(m_socket.native_handle(), space.data(), space.size(), MSG_DONTWAIT);
    if (n > 0) {
        m_buffer.commit(static_cast<size_t>(n));
        return Arrival::Read;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Arrival::Nothing;
    // Zero bytes mean that the peer closed its side; any other error is final as well.
    return Arrival::Gone;
}

// Tries to send the whole answer at once from the calling thread, and leaves to the I/O thread
// only what the socket does not take. ServeNext is returned only with `onPool`, after a complete
// send on a connection that stays open. After HandedOver the caller must not touch the session's
// state.
HttpSession::After HttpSession::reply(HttpAnswer answer, bool close, bool onPool) {
    close = close || m_shared.stopping;
    m_status = answer.status;
    // Any version but 1.0, also one that was never read, is answered as 1.1.
    const unsigned version = m_version == 10 ? 10 : 11;
    m_answerHead.clear();
    m_answerHead += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    m_answerHead += std::to_string(answer.status);
    m_answerHead += ' ';
    const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(answer.status)));
    m_answerHead.append(reason.data(), reason.size());
    m_answerHead += "\r\nContent-Type: " + answer.contentType + "\r\n";
    // Only answers of exactly this type get the line; pages and files carry their caching headers
    // in answer.headers, if any.
    if (answer.contentType == "application/json") m_answerHead += "Cache-Control: no-store\r\n";
    for (const auto& [name, value] : answer.headers) m_answerHead += name + ": " + value + "\r\n";
    // A HEAD answer has the length of the body a GET would get, and no body.
    m_answerHead += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    // Only the departure from each version's default is stated: 1.1 stays open unless told
    // otherwise, 1.0 closes unless told otherwise.
    if (close && version == 11) m_answerHead += "Connection: close\r\n";
    if (!close && version == 10) m_answerHead += "Connection: keep-alive\r\n";
    m_answerHead += "\r\n";
    // Head and body are members because a later asynchronous write may still read them after this
    // call has returned.
    m_body = m_isHead ? std::string() : std::move(answer.body);
    m_isHead = false;

    iovec parts[2] = {{m_answerHead.data(), m_answerHead.size()}, {m_body.data(), m_body.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // Sends head and body with one call. MSG_DONTWAIT keeps a full socket buffer from blocking the
    // thread, and MSG_NOSIGNAL turns a lost peer into an error instead of a SIGPIPE.
    const ssize_t sent = ::sendmsg(m_socket.native_handle(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    const size_t total = m_answerHead.size() + m_body.size();
    if (sent == static_cast<ssize_t>(total)) {
        logAnswer();
        if (close) {
            lingerAndClose();
            return After::HandedOver;
        }
        if (onPool) return After::ServeNext;
        waitForRequest();
        return After::HandedOver;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // The peer is gone: the connection ends with the session.
        logAnswer();
        return After::HandedOver;
    }
    const size_t done = sent > 0 ? static_cast<size_t>(sent) : 0;
    // The rest goes out from the I/O thread, under the write deadline.
    net::post(m_socket.get_executor(), [self = shared_from_this(), done, close] {
        // Splits the bytes already sent between the two parts. With a head of 200, a body of 1000
        // and 700 sent, fromHead is 200 and fromBody 500, leaving 0 and 500; with 150 sent, 50 and
        // 1000 are left.
        const size_t fromHead = std::min(done, self->m_answerHead.size());
        const size_t fromBody = done - fromHead;
        std::array<net::const_buffer, 2> rest = {
            net::buffer(self->m_answerHead.data() + fromHead, self->m_answerHead.size() - fromHead),
            net::buffer(self->m_body.data() + fromBody, self->m_body.size() - fromBody)};
        self->arm(self->m_shared.limits.bodyTimeout);
        net::async_write(self->m_socket, rest, [self, close](error_code ec, size_t) {
            self->disarm();
            self->logAnswer();
            // After a failed or timed-out write the peer has only part of the answer, so the
            // connection cannot be used again and ends here.
            if (ec || self->m_timedOut) return;
            if (close) return self->lingerAndClose();
            self->waitForRequest();
        });
    });
    return After::HandedOver;
}

// The time runs from newParser or refuseAtOnce to the end of sending, so it includes reading the
// request and any wait for a handler thread.
void HttpSession::logAnswer() {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
    logRequest("%s %s %d %.2fms %s", m_method.c_str(), m_path.c_str(), m_status, ms, m_peer.c_str());
}

// Always closes: the unread rest of the request would otherwise be taken for the start of the next
// one. With close set, reply never returns ServeNext, so its result can be ignored.
void HttpSession::refuse(int status, const char* why) {
    m_isHead = false;
    reply(errorReply(status, why), true, false);
}

// Closes only the sending side and then reads on for a while. Closing a socket with unread input
// makes TCP send a reset, which can destroy the answer before the peer has read it.
void HttpSession::lingerAndClose() {
    error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_send, ignored);
    m_buffer.clear();
    arm(kLinger);
    drain(0);
}

// Reads and discards, counting the bytes. The deadline is armed once in lingerAndClose and not
// renewed here, so a peer that keeps sending is cut off by time or by amount, whichever comes
// first.
void HttpSession::drain(size_t drained) {
    if (drained > kMaxDrainBytes) return;
    m_socket.async_read_some(m_buffer.prepare(4096),
                             [self = shared_from_this(), drained](error_code ec, size_t n) {
                                 // The peer's end, the deadline or an error: the connection closes as the
                                 // session ends.
                                 if (ec || self->m_timedOut) return;
                                 // Drops what was read, so the buffer does not grow towards its
                                 // maximum while draining.
                                 self->m_buffer.clear();
                                 self->drain(drained + n);
                             });
}

}  // namespace svc
