#pragma once
// The drill's mail server: aiosmtpd (Debian's python3-aiosmtpd) taking every message and
// noting each one's Message-ID in a log, one JSON object per line:
//   {"reference": <the Message-ID's left part>, "fault": "" | "451" | "hang" | "drop", "stored": true|false}
// With a share of its messages it fails as real servers do, in one of the given modes
// picked at random: a temporary refusal after DATA ("451", nothing kept), an answer that
// comes only after `hangMs` ("hang": kept, answered late) and a connection dropped after
// the message was kept, before the answer ("drop"). While a file "<log>.calm" exists it
// fails none.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace drill {

struct MailSink {
    std::unique_ptr<QProcess> process;
    QString url; // "smtp://127.0.0.1:<port>"
    QString log;

    // Started on a free port; no process when it did not start.
    static MailSink start(const QString& log, double faultShare, const QStringList& modes, int hangMs, unsigned seed);
    // From now on no message fails.
    void calm() const;
};

} // namespace drill
