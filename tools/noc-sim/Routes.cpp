/*
 * Registers the simulator's routes on a cpp-httplib server. Every handler is wrapped so the
 * request becomes an Incoming, is checked against the fault rules, is appended to the request log
 * and only then is answered, either normally or as the chosen fault says. Normal answers are
 * rendered by the Pages functions from world.data, and withLineEnds then turns CR LF into LF when
 * the data file asks for it. The World is shared by all handlers: its fault rules, its log and the
 * nextMessageId counter used by the SMS and WhatsApp answers. The catch-all routes are registered
 * last, so they only get requests that no earlier route matched, and answer them 404.
 */
#include "Routes.h"

#include "ConnectionReset.h"
#include "Pages.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace nocsim {

namespace {

using httplib::Request;
using httplib::Response;
using Clock = std::chrono::steady_clock;

// Caps both the /sim/hang duration and a user's AP delay.
constexpr int kMaxHangSeconds = 120;

Incoming incoming(const Request& req)
{
    Incoming r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const std::string& target = req.target;
    // Everything after the first '?' of the target, still percent-encoded. It stays empty when
    // there is no '?'.
    if (const auto q = target.find('?'); q != std::string::npos) r.rawQuery = QByteArray::fromStdString(target.substr(q + 1));
    r.query = parsePairs(r.rawQuery);
    for (const auto& [name, value] : req.headers) {
        // The library adds the peer's address as pseudo headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
        r.headers.append({QString::fromStdString(name), QString::fromStdString(value)});
    }
    r.body = QByteArray::fromStdString(req.body);
    // A prefix match, so a type such as "application/x-www-form-urlencoded; charset=UTF-8" is
    // still parsed as a form.
    if (r.header("Content-Type").startsWith("application/x-www-form-urlencoded", Qt::CaseInsensitive)) r.form = parsePairs(r.body);
    return r;
}

void send(Response& res, const QString& text, const char* type = "text/html; charset=utf-8", int status = 200)
{
    res.status = status;
    res.set_content(text.toStdString(), type);
}

void sendJson(Response& res, const QJsonObject& o, int status = 200)
{
    res.status = status;
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// A page that starts and then keeps the connection open: headers and the first bytes
// at once, a dot a second, the end after the given time (or when the client leaves).
void hang(const Incoming& r, Response& res)
{
    // No seconds parameter means 30, and a non-numeric value reads as 0, which ends at once. For
    // example, seconds=500 becomes 120 and seconds=-5 becomes 0.
    const int seconds = qBound(0, r.param("seconds").isEmpty() ? 30 : r.param("seconds").toInt(), kMaxHangSeconds);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    if (r.param("mode") == "silent") {
        // Nothing at all until the time is up.
        std::this_thread::sleep_until(deadline);
        send(res, pages::page("Waited", QStringLiteral("<p>Answered after %1 seconds.</p>").arg(seconds)));
        return;
    }
    // The provider lambda is not mutable, so the first-chunk flag lives behind a pointer it can
    // write through.
    auto started = std::make_shared<bool>(false);
    // Each call writes one piece: the opening markup first, then a dot after each wait, then the
    // closing markup once the deadline has passed. A failed write returns false, which ends the
    // stream when the client has gone.
    res.set_chunked_content_provider("text/html; charset=utf-8", [deadline, started](size_t, httplib::DataSink& sink) {
        auto write = [&sink](const std::string& s) { return sink.write(s.data(), s.size()); };
        if (!*started) {
            *started = true;
            return write("<!DOCTYPE html>\n<html><head><title>Waiting</title></head><body><p>Waiting");
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            const bool ok = write("</p><p>Done.</p></body></html>\n");
            sink.done();
            return ok;
        }
        // The wait never runs past the deadline. For example, with 0.4 s left it sleeps 0.4 s, not
        // a full second.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, std::chrono::seconds(1)));
        return write(".");
    });
}

// The checks run in this order: token (401), Content-Type (415), body shape (400). A message
// number is used up only when all of them pass. For example, instance "7" with the counter at 12
// answers id "7-12" and queueNumber 12, and leaves the counter at 13.
void whatsApp(World& world, const Incoming& r, const QString& instance, Response& res)
{
    if (r.param("token").isEmpty()) {
        sendJson(res, {{"sent", false}, {"error", "token missing"}}, 401);
        return;
    }
    if (!r.header("Content-Type").startsWith("application/json", Qt::CaseInsensitive)) {
        sendJson(res, {{"sent", false}, {"error", "Content-Type must be application/json"}}, 415);
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value("phone").isString() || !o.value("body").isString()) {
        sendJson(res, {{"sent", false}, {"error", "the body must be a JSON object with the strings phone and body: " + error.errorString()}}, 400);
        return;
    }
    const int n = world.nextMessageId++;
    sendJson(res, {{"sent", true},
                   {"message", "Sent to " + o.value("phone").toString()},
                   {"id", QStringLiteral("%1-%2").arg(instance).arg(n)},
                   {"queueNumber", n}});
}

using Handler = std::function<void(const Incoming&, const Request&, Response&)>;

// Headers that promise `body`, then all of it but its last `shortBy` bytes (its first
// half when shortBy is -1), then the connection closes.
void cutShort(Response& res, std::string body, int shortBy = -1)
{
    // Takes the type the page handler set, then removes that header and the body so the content
    // provider alone sends them, with the full length promised.
    const std::string type = res.get_header_value("Content-Type");
    res.headers.erase("Content-Type");
    res.body.clear();
    const size_t length = body.size();
    // For an 84-byte body, shortBy -1 sends 42 bytes, shortBy 10 sends 74, and shortBy 200 sends
    // 0, because min keeps the subtraction from wrapping.
    const size_t sent = shortBy < 0 ? length / 2 : length - std::min(length, size_t(shortBy));
    res.set_content_provider(length, type, [body = std::move(body), sent](size_t, size_t, httplib::DataSink& sink) {
        // Returning false after the partial write makes the library treat the response as failed
        // and close the connection.
        sink.write(body.data(), sent);
        return false;
    });
}

// Closes the request's connection before any answer: reset where the platform lets us,
// else right after the headers.
void dropConnection(const Request& req, Response& res)
{
    // The fallback promises a 64-byte body of spaces and sends only its first 32 bytes.
    if (!resetConnection(req)) cutShort(res, std::string(64, ' '));
}

// Answers the request as the fault says.
void misbehave(const Fault& fault, const Incoming& r, const Request& req, Response& res, const Handler& h)
{
    // Slow and Truncate still run the real page handler, including the line-end conversion.
    // ServerError answers with fault.status and never calls the handler. Hang and Reset send no
    // page.
    switch (fault.mode) {
    case FaultMode::Slow:
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
        h(r, req, res);
        return;
    case FaultMode::Hang:
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
        dropConnection(req, res);
        return;
    case FaultMode::ServerError:
        send(res,
             fault.status == 500 ? pages::page("Server error", "<p>The service failed (HTTP 500).</p>")
                                 : pages::page("Error", QStringLiteral("<p>The service answered HTTP %1.</p>").arg(fault.status)),
             "text/html; charset=utf-8", fault.status);
        return;
    case FaultMode::Reset:
        dropConnection(req, res);
        return;
    case FaultMode::Truncate:
        h(r, req, res);
        // The body is passed by value, so it is copied before cutShort clears res.body.
        cutShort(res, res.body, fault.shortBy);
        return;
    }
}

// The pages are written with CR LF; a data file can have them sent with LF instead, as
// a server on another platform sends its files.
void withLineEnds(const World& world, Response& res)
{
    // Applies only in LF mode and only to text/ content types, so JSON answers keep their bytes
    // unchanged.
    if (world.data.lineEnds() != LineEnds::Lf || !res.get_header_value("Content-Type").starts_with("text/")) return;
    std::string& body = res.body;
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) out += body[i];
    body = std::move(out);
}

// Records the request, then answers it, unless a fault befalls it.
httplib::Server::Handler logged(World& world, Handler page)
{
    // The page and the line-end conversion are bundled together, so the normal path and the fault
    // paths that render the page both convert.
    const Handler h = [&world, page](const Incoming& r, const Request& req, Response& res) {
        page(r, req, res);
        withLineEnds(world, res);
    };
    // World is captured by reference, so it must outlive the server.
    return [&world, h](const Request& req, Response& res) {
        Incoming r = incoming(req);
        // A fault is chosen once per request, from its path alone. Its name is logged before any
        // answer goes out.
        const std::optional<Fault> fault = world.faults.pick(r.path);
        if (fault) r.fault = faultModeName(fault->mode, fault->status);
        // A log write failure is only reported on stderr, and the request is still answered.
        if (!world.log.record(r)) std::fprintf(stderr, "noc-sim: cannot write the request log %s\n", qPrintable(world.log.file()));
        if (fault)
            misbehave(*fault, r, req, res, h);
        else
            h(r, req, res);
    };
}

// GET or POST /sim/faults: rule=PATH=MODE[,share=S][,delay_ms=N][,short_by=B] sets a rule, remove=PATH
// drops one, clear=1 drops them all, seed=N restarts the choice; the answer lists the rules.
void faultControl(World& world, const Incoming& r, Response& res)
{
    // The steps run in this order: clear, seed, remove, rule. One request can therefore clear all
    // rules and set a new one. A failed remove answers 404 and skips any rule given with it.
    if (r.param("clear") == "1") world.faults.clear();
    if (r.hasParam("seed")) world.faults.reseed(r.param("seed").toUInt());
    if (r.hasParam("remove") && !world.faults.remove(r.param("remove"))) {
        sendJson(res, {{"error", "no rule for the path " + r.param("remove")}}, 404);
        return;
    }
    if (r.hasParam("rule")) {
        FaultRule rule;
        QString error;
        if (!Faults::parse(r.param("rule"), &rule, &error)) {
            sendJson(res, {{"error", error}}, 400);
            return;
        }
        world.faults.set(std::move(rule));
    }
    sendJson(res, {{"rules", world.faults.describe()}});
}

// Everything else is recorded too, and answered "not found".
void installMissing(httplib::Server& server, World& world)
{
    // One logging 404 handler covers every method, and each route matches any path.
    auto missing = logged(world, [](const Incoming& r, const Request&, Response& res) { send(res, pages::notFound(r), "text/html; charset=utf-8", 404); });
    server.Get(".*", missing);
    server.Post(".*", missing);
    server.Put(".*", missing);
    server.Patch(".*", missing);
    server.Delete(".*", missing);
    server.Options(".*", missing);
}

} // namespace

void installRoutes(httplib::Server& server, World& world)
{
    // Binds world so each route below only has to supply its page handler.
    auto logged = [&world](Handler h) { return nocsim::logged(world, std::move(h)); };

    server.Get("/", logged([](const Incoming&, const Request&, Response& res) { send(res, pages::index()); }));

    // LDAP tool: the search page, its answer.
    auto ldap = [&world](const Incoming& r, const Request&, Response& res) {
        // A UserName parameter that is present, even when empty, gives a result page, and its
        // absence gives the search form. The same handler serves all three routes.
        if (r.hasParam("UserName")) {
            const QString id = r.param("UserName");
            send(res, pages::ldapResult(id, world.data.person(id)));
        } else {
            send(res, pages::ldapSearch());
        }
    };
    server.Get(R"(/easyldapbeta/?)", logged(ldap));
    server.Get("/easyldapbeta/search", logged(ldap));
    server.Post("/easyldapbeta/search", logged(ldap));

    // Registration portal: the enquiry form, its answer.
    auto portal = [&world](const Incoming& r, const Request&, Response& res) {
        // As with the LDAP tool, the mere presence of telno chooses the answer. The delay value
        // from the data file is passed on to the page.
        if (r.hasParam("telno")) {
            const QString telno = r.param("telno");
            send(res, pages::portalAnswer(telno, world.data.portalLine(telno), world.data.portalDelayMs()));
        } else {
            send(res, pages::portalForm());
        }
    };
    server.Get(R"(/elite/?)", logged(portal));
    server.Get("/elite/enquiry", logged(portal));
    server.Post("/elite/enquiry", logged(portal));

    // OLT gateway and web phone.
    server.Get(R"(/olt/[^/]+)", logged([&world](const Incoming& r, const Request&, Response& res) {
        // Inside /olt/, onu_mac.php answers a text page, names that isOltAction accepts get their
        // action page, and any other name gets 404.
        if (r.path == "/olt/onu_mac.php")
            send(res, pages::textPage("ONU MAC", pages::macAnswerText(r.param("ip"), r.param("mac"), world.data)));
        else if (pages::isOltAction(r.path))
            send(res, pages::oltAction(r.path, r, world.data));
        else
            send(res, pages::notFound(r), "text/html; charset=utf-8", 404);
    }));
    server.Get("/webphone/click2call.html", logged([](const Incoming& r, const Request&, Response& res) { send(res, pages::webPhone(r)); }));

    // Notifications.
    server.Get("/api/swsendSingle.asp", logged([&world](const Incoming& r, const Request&, Response& res) {
        // Each SMS uses up the next message number from the counter it shares with the WhatsApp
        // answer.
        send(res, pages::smsAnswer(r, world.nextMessageId++), "text/plain; charset=utf-8");
    }));
    server.Post(R"(/instance([0-9]+)/sendMessage)", logged([&world](const Incoming& r, const Request& req, Response& res) {
        // matches[1] is the digit group after "instance", which becomes the prefix of the message
        // id.
        whatsApp(world, r, QString::fromStdString(req.matches[1]), res);
    }));
    server.Get(R"(/instance([0-9]+)/sendMessage)", logged([](const Incoming&, const Request&, Response& res) {
        res.set_header("Allow", "POST");
        sendJson(res, {{"sent", false}, {"error", "use POST"}}, 405);
    }));
    server.Get("/waba_complaint_closed.php", logged([](const Incoming& r, const Request&, Response& res) { send(res, pages::complaintClosed(r)); }));

    // Pages of the database host.
    server.Get("/policy.php", logged([&world](const Incoming& r, const Request&, Response& res) {
        // The entry looked up by bb may be empty, and policy renders that case too.
        send(res, pages::policy(r.param("bb"), r.param("ip"), world.data.person(r.param("bb"))));
    }));
    // A user's entry can make the AP page late (nothing at all is sent meanwhile) or
    // answer with an HTTP error.
    server.Get("/ap.php", logged([&world](const Incoming& r, const Request&, Response& res) {
        // The delay, capped at kMaxHangSeconds, runs before any byte is sent. After it, a status
        // other than 200 gives an error page with that status, and anything else gives the AP
        // page. An unknown user gets ap with an empty entry.
        const auto person = world.data.person(r.param("bb"));
        if (person && person->apDelaySeconds > 0) std::this_thread::sleep_for(std::chrono::seconds(qMin(person->apDelaySeconds, kMaxHangSeconds)));
        if (person && person->apStatus != 200)
            send(res, pages::page("Server error", QStringLiteral("<p>The AP of %1 cannot be read (HTTP %2).</p>").arg(pages::escape(person->userId)).arg(person->apStatus)),
                 "text/html; charset=utf-8", person->apStatus);
        else
            send(res, pages::ap(person));
    }));

    // The simulator's own pages.
    server.Get("/sim/requests", logged([&world](const Incoming&, const Request&, Response& res) {
        // This request is logged before its handler runs, so it appears in its own listing.
        res.set_content(QJsonDocument(world.log.all()).toJson(QJsonDocument::Indented).toStdString(), "application/json");
    }));
    server.Delete("/sim/requests", logged([&world](const Incoming&, const Request&, Response& res) {
        // The DELETE request was recorded first, so clearing erases it too, and the log ends up
        // empty.
        world.log.clear();
        res.status = 204;
    }));
    server.Get("/sim/hang", logged([](const Incoming& r, const Request&, Response& res) { hang(r, res); }));
    server.Get("/sim/faults", logged([&world](const Incoming& r, const Request&, Response& res) { faultControl(world, r, res); }));
    server.Post("/sim/faults", logged([&world](const Incoming& r, const Request&, Response& res) { faultControl(world, r, res); }));

    installMissing(server, world);
}

void installOltWebRoutes(httplib::Server& server, World& world)
{
    // The OLT's own web interface: GET / shows the login form. POST / shows the logged-in page,
    // built from the User and pass fields and the Host header.
    server.Get("/", logged(world, [](const Incoming&, const Request&, Response& res) { send(res, pages::oltLogin()); }));
    server.Post("/", logged(world, [](const Incoming& r, const Request& req, Response& res) {
        send(res, pages::oltLoggedIn(r.param("User"), r.param("pass"), QString::fromStdString(req.get_header_value("Host"))));
    }));
    installMissing(server, world);
}

} // namespace nocsim
