#pragma once
// The raw and plain sides keep their notices as the program keeps its own: each is
// written to an outbox file of their own (made with the program's schema) before it is
// sent, and deleted when its gateway took it, with the program's statements and
// pragmas (WAL; the write waited onto the disk, the delete not). Raw: through the
// sqlite3 library; plain: through Qt's SQL module.
#include <QByteArray>
#include <QString>

struct sqlite3;

namespace k7t::bench {

// What a notice row holds beside its request.
struct KeptNotice {
    QByteArray kind, recipient, method, url, body;
};

class RawKept {
public:
    explicit RawKept(const QString& file);
    ~RawKept();
    RawKept(const RawKept&) = delete;
    RawKept& operator=(const RawKept&) = delete;

    qint64 add(const KeptNotice& n);
    void accepted(qint64 id);

private:
    void exec(const char* statement);
    sqlite3* db_ = nullptr;
};

class PlainKept {
public:
    explicit PlainKept(const QString& file);
    ~PlainKept();
    PlainKept(const PlainKept&) = delete;
    PlainKept& operator=(const PlainKept&) = delete;

    qint64 add(const KeptNotice& n);
    void accepted(qint64 id);

private:
    QString connection_;
};

} // namespace k7t::bench
