// Start-up: launches the real k7t-crm up to its login window and a bare Qt widgets
// window program (bench_bare_window), alternately, several times each, and times each
// start by the wall clock from launching the process until it prints "K7T_SHOWN": its
// first window exposed by the window system and painted (K7T_STARTUP_PROBE=1, see
// src/app/StartupProbe.h). Prints
//   ACTION startup app_ms=<x> raw_ms=<bare window> ratio=<x/raw>
// (medians), then PEAK_RSS_MB=<n>, the program's peak memory at its login window.
//
// It runs on the display it is given; with none it runs itself again under xvfb-run, so
// the windows are really mapped on an X server. The program's settings point at an
// embedded database in a temporary folder, made with its schema by k7t-admin (the
// program never makes one); the first start, which brings the programs into the cache,
// is timed apart (FIRST_START_MS on stderr).
//
// Usage: bench_startup [starts of each, default 15]
#include "PeakMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Milliseconds from launch to the probe's line; negative when the program failed.
double timeStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    p.start(program, arguments);
    if (!p.waitForStarted(30000)) return -1;
    k7t::bench::watchChildMemory(p.processId());
    QByteArray out;
    while (!out.contains("K7T_SHOWN\n")) {
        if (!p.waitForReadyRead(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        out += p.readAllStandardOutput();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString joined(const std::vector<double>& v)
{
    QStringList s;
    for (double x : v) s << QString::number(x, 'f', 1);
    return s.join(' ');
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);

    if (!hasDisplay() && qEnvironmentVariableIsEmpty("K7T_BENCH_XVFB")) {
        const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfbRun.isEmpty()) {
            std::fprintf(stderr, "no display and no xvfb-run (scripts/install-deps installs it)\n");
            return 1;
        }
        qputenv("K7T_BENCH_XVFB", "1");
        return QProcess::execute(xvfbRun, QStringList{"-a", "-s", "-screen 0 1600x1000x24", application.applicationFilePath()} + args);
    }
    const int starts = args.isEmpty() ? 15 : qMax(1, args.first().toInt());

    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("k7t-crm.ini"));
    const QString database = dir.filePath(QStringLiteral("k7t-crm.sqlite"));
    {
        QFile f(settings);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly)) return 1;
        f.write(QStringLiteral("[K7T]\nDatabaseFile=%1\n").arg(database).toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("K7T_STARTUP_PROBE"), QStringLiteral("1"));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    const QString app = QStringLiteral(K7T_CRM_EXE);
    const QStringList appArgs{QStringLiteral("--settings"), settings};
    const QString bare = QStringLiteral(K7T_BARE_WINDOW_EXE);

    // The database, as an installation makes it (k7t-admin is built beside the program).
    const QString admin = QFileInfo(app).dir().filePath(QStringLiteral("k7t-admin"));
    if (QProcess::execute(admin, {QStringLiteral("--settings"), settings, QStringLiteral("init")}) != 0) {
        std::fprintf(stderr, "%s init failed\n", qPrintable(admin));
        return 1;
    }
    // The first start brings both programs into the cache.
    const double first = timeStart(app, appArgs, environment);
    if (first < 0 || !QFile::exists(database) || timeStart(bare, {}, environment) < 0) {
        std::fprintf(stderr, "a program did not show its window\n");
        return 1;
    }
    std::fprintf(stderr, "FIRST_START_MS=%.1f\n", first);

    std::vector<double> appMs, bareMs;
    for (int i = 0; i < starts; ++i) {
        appMs.push_back(timeStart(app, appArgs, environment));
        bareMs.push_back(timeStart(bare, {}, environment));
        if (appMs.back() < 0 || bareMs.back() < 0) {
            std::fprintf(stderr, "a program did not show its window\n");
            return 1;
        }
    }
    std::fprintf(stderr, "app:  %s\nbare: %s\n", qPrintable(joined(appMs)), qPrintable(joined(bareMs)));

    const double x = median(appMs);
    const double raw = median(bareMs);
    std::printf("ACTION startup app_ms=%.1f raw_ms=%.1f ratio=%.2f\n", x, raw, x / raw);
    std::printf("PEAK_RSS_MB=%ld\n", k7t::bench::childrenPeakMemoryMB());
    return 0;
}
