#include "export/GridExport.h"

#include "core/AppContext.h"
#include "widgets/ResultGrid.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <memory>
#include <xlsxwriter.h>

namespace k7t {

namespace {

// The most text one sheet cell holds.
constexpr int kCellLimit = 32767;
// Rows written between two looks at the window.
constexpr int kProgressStep = 1000;

// Where a workbook is written until it is whole.
QString partialOf(const QString& file) { return file + QStringLiteral(".part"); }

// Small whole numbers (counts, complaint numbers) land as numbers, as a paste would
// make them; anything else, phone numbers and codes with leading zeros included, as text.
bool isCount(const QString& v)
{
    if (v.isEmpty() || v.size() > 9 || (v.size() > 1 && v.startsWith(QLatin1Char('0')))) return false;
    for (QChar ch : v)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

// A file name in `folder` that nothing holds yet, neither whole nor partly written:
// "K7T 2023-01-04 21-15-00.xlsx", then "K7T 2023-01-04 21-15-00 (2).xlsx" and so on.
QString freeName(const QDir& folder, const QString& stem)
{
    for (int n = 1;; ++n) {
        const QString name = folder.filePath(n == 1 ? stem + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(stem).arg(n));
        if (!QFileInfo::exists(name) && !QFileInfo::exists(partialOf(name))) return name;
    }
}

} // namespace

QString writeWorkbook(const ResultGrid& grid, const QString& file, const std::function<bool(int)>& progress, bool* stopped)
{
    if (stopped) *stopped = false;
    const QString partial = partialOf(file);
    const QByteArray path = QFile::encodeName(partial);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out as they are written
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) return QStringLiteral("the workbook cannot be created");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);

    lxw_error error = LXW_NO_ERROR;
    bool stop = false;
    for (int r = 0; r < grid.rows() && error == LXW_NO_ERROR && !stop; ++r) {
        if (progress && r % kProgressStep == 0 && !progress(r)) {
            stop = true;
            break;
        }
        for (int c = 0; c < grid.cols() && error == LXW_NO_ERROR; ++c) {
            const QString v = grid.textAt(r, c);
            if (v.isEmpty()) continue;
            if (r > 0 && isCount(v)) {
                error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            } else {
                const QByteArray utf8 = v.left(kCellLimit).toUtf8();
                error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), r == 0 ? heading : nullptr);
            }
        }
    }
    const lxw_error closed = workbook_close(book); // also frees the workbook of a stopped writing
    if (error == LXW_NO_ERROR) error = closed;
    QString failure = error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
    if (failure.isEmpty() && !stop && !QFile::rename(partial, file))
        failure = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(file));
    if (stop || !failure.isEmpty()) QFile::remove(partial);
    if (stopped) *stopped = stop;
    return failure;
}

QString exportFolder(const Settings& settings)
{
    return settings.exportFolder().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : settings.exportFolder();
}

bool exportGrid(AppContext& app, ResultGrid& grid)
{
    // A listing still coming in goes out whole: the rest is read first, under the busy
    // cursor and with its own progress; Cancel ends the export (the rows keep coming).
    if (grid.isReading()) {
        QProgressDialog reading(QStringLiteral("READING ROWS …"), QStringLiteral("CANCEL"), 0, 0, grid.window());
        reading.setObjectName("exportReading");
        reading.setWindowModality(Qt::WindowModal);
        reading.setMinimumDuration(0);
        reading.show();
        const bool whole = grid.readToEnd([&](int rows) {
            reading.setLabelText(QStringLiteral("READING ROWS: %1 …").arg(rows));
            QCoreApplication::processEvents();
            return !reading.wasCanceled();
        });
        if (!whole) {
            if (!reading.wasCanceled()) app.dialogs().plain(QStringLiteral("THE LIST IS INCOMPLETE AND WAS NOT EXPORTED: %1").arg(grid.readFailure()));
            return false;
        }
    }
    // The whole grid is selected as it goes out.
    if (grid.rows() > 1 && grid.cols() > 0) {
        QAbstractItemModel* model = grid.model();
        grid.selectionModel()->select(QItemSelection(model->index(0, 0), model->index(grid.rows() - 2, grid.cols() - 1)),
                                      QItemSelectionModel::ClearAndSelect);
    }
    // A large grid shows how far it is, and the window is repainted meanwhile; the
    // dialog is modal, so the grid is not touched while it goes out. Cancel stops the
    // writing and leaves no file.
    std::unique_ptr<QProgressDialog> shown;
    if (grid.rows() - 1 >= kProgressRows) {
        shown = std::make_unique<QProgressDialog>(QStringLiteral("EXPORTING %1 ROWS …").arg(grid.rows() - 1), QStringLiteral("CANCEL"), 0,
                                                  grid.rows(), grid.window());
        shown->setObjectName("exportProgress");
        shown->setWindowModality(Qt::WindowModal);
        shown->setMinimumDuration(0);
        shown->setAutoReset(false);
        shown->setValue(0);
        shown->show();
        QCoreApplication::processEvents(); // shown before the clipboard is filled
    }
    const auto progress = [&](int row) {
        if (!shown) return true;
        shown->setValue(row); // takes the events waiting, the modal dialog's way
        return !shown->wasCanceled();
    };
    // The clipboard first: even when no workbook can be shown, the grid can be pasted.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(grid.tabText());

    QString error;
    const QString folder = exportFolder(app.settings());
    QString file;
    bool cancelled = false;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error = QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
    } else {
        file = freeName(QDir(folder), QStringLiteral("K7T %1").arg(app.clock().now().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss"))));
        error = writeWorkbook(grid, file, progress, &cancelled);
    }
    shown.reset();
    if (cancelled) return false; // the operator's own choice: nothing to tell
    if (!error.isEmpty()) {
        app.dialogs().exclamation(QStringLiteral("THE SPREADSHEET COULD NOT BE WRITTEN (%1). THE GRID IS ON THE CLIPBOARD.").arg(error));
        return false;
    }
    if (!app.desktop().openUrl(QUrl::fromLocalFile(file))) {
        app.dialogs().exclamation(QStringLiteral("NO SPREADSHEET APPLICATION COULD BE STARTED. THE GRID IS ON THE CLIPBOARD AND SAVED IN %1")
                                      .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    return true;
}

} // namespace k7t
