#include "shell/MainWindow.h"

#include "core/AppContext.h"
#include "core/SqlText.h"
#include "shell/OutboxIndicator.h"
#include "shell/ScreenScroller.h"
#include "widgets/FieldKeys.h"
#include "widgets/FieldNames.h"
#include "widgets/WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>

namespace k7t {

namespace {
// Menu item -> the form it opens.
const QHash<QString, QString>& menuForms()
{
    static const QHash<QString, QString> forms = {
        {"openComplaintAction", "complaintScreen"}, {"openCustomerAction", "customerScreen"}, {"openEngineerAction", "engineerRegister"}, {"openSlaAction", "slaScreen"}, {"openFaultAction", "faultScreen"},
        {"openUserApStatusAction", "userApStatus"}, {"openOnuConfigAction", "onuConfigScreen"}, {"openInnerVlanAction", "innerVlanScreen"}, {"openVoiceIpAction", "voiceIpScreen"},
    };
    return forms;
}
} // namespace

MainWindow::MainWindow(AppContext& app, ScreenCatalog screens, QWidget* parent)
    : QMainWindow(parent), app_(app), ui_(std::make_unique<Ui::MainWindow>()), screens_(std::move(screens)),
      db_(app.connection())
{
    ui_->setupUi(this);
    readComboBoxesByName();
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(ui_->mdiArea);
    for (QAction* item : ui_->openMenu->actions()) {
        const QString form = menuForms().value(item->objectName());
        item->setEnabled(screens_.contains(form));
        connect(item, &QAction::triggered, this, [this, form] { openScreen(form); });
    }
    // The reports beside the screens of the OPEN menu.
    ui_->availabilityAction->setEnabled(screens_.contains("availabilityScreen"));
    connect(ui_->availabilityAction, &QAction::triggered, this, [this] { openScreen("availabilityScreen"); });
    ui_->nocWallAction->setEnabled(screens_.contains("nocWall"));
    connect(ui_->nocWallAction, &QAction::triggered, this, [this] { openScreen("nocWall"); });
    connect(ui_->windowMenu, &QMenu::aboutToShow, this, &MainWindow::listWindows);
    showWhereThisRuns();
}

// The WINDOW menu as it opens: the child screens in the order they opened, then the
// windows of their own (of this session and of one before it); choosing one brings it
// to the front.
void MainWindow::listWindows()
{
    QMenu* menu = ui_->windowMenu;
    menu->clear();
    const auto add = [menu](const QWidget* window, bool active) {
        QAction* item = menu->addAction(QString(window->windowTitle()).replace('&', QStringLiteral("&&")));
        item->setCheckable(true);
        item->setChecked(active);
        return item;
    };
    for (QMdiSubWindow* sub : ui_->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        connect(add(sub, sub == ui_->mdiArea->activeSubWindow()), &QAction::triggered, this, [this, sub = QPointer(sub)] {
            if (!sub) return;
            if (sub->isMinimized()) sub->showMaximized();
            ui_->mdiArea->setActiveSubWindow(sub);
        });
    }
    const QList<QWidget*> own = windowsOfTheirOwn();
    if (!own.isEmpty() && !menu->isEmpty()) menu->addSeparator();
    for (QWidget* window : own) {
        connect(add(window, window->isActiveWindow()), &QAction::triggered, this, [this, window = QPointer(window)] {
            if (window) showOwnWindow(window, this, app_.localFolder());
        });
    }
    if (menu->isEmpty()) menu->addAction(QStringLiteral("NO SCREEN IS OPEN"))->setEnabled(false);
}

// Who works here, on which database, from which workstation; the notices waiting.
void MainWindow::showWhereThisRuns()
{
    const DatabaseConfig& db = app_.database();
    const QString database = db.backend == DatabaseConfig::Backend::Odbc ? db.server + " / " + db.catalog : db.sqliteFile;
    for (const QString& part : {"OPERATOR: " + app_.currentUser().name(), "DATABASE: " + database, "MAC: " + app_.workstation().MACAddressWMI()})
        statusBar()->addWidget(new QLabel(part, statusBar()));
    statusBar()->addPermanentWidget(new OutboxIndicator(app_, statusBar()));
}

// The child screen's frame in the main window, if it is a child screen.
static QMdiSubWindow* subWindowOf(QWidget* screen)
{
    for (QWidget* w = screen->parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::screen(const QString& form) const
{
    const auto it = open_.constFind(form);
    return it == open_.constEnd() ? nullptr : it->data();
}

void MainWindow::adopt(const QString& form, QWidget* screen)
{
    if (screen && !this->screen(form)) open_.insert(form, screen);
}

QWidget* MainWindow::openScreen(const QString& form)
{
    if (QWidget* existing = screen(form)) {
        if (QMdiSubWindow* sub = subWindowOf(existing)) ui_->mdiArea->setActiveSubWindow(sub);
        else showOwnWindow(existing, this, app_.localFolder());
        return existing;
    }
    const auto entry = screens_.constFind(form);
    if (entry == screens_.constEnd()) return nullptr;
    QWidget* widget = entry->create(app_, *this);
    widget->setAttribute(Qt::WA_DeleteOnClose);
    FieldKeys::buttonsAnswerEnter(widget);
    nameFieldsByLabels(widget);
    open_.insert(form, widget);
    if (entry->kind == ScreenEntry::Kind::Child) {
        QMdiSubWindow* sub = ui_->mdiArea->addSubWindow(new ScreenScroller(widget));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A screen that closes itself takes its frame with it.
        connect(widget, &QObject::destroyed, sub, &QWidget::close);
        sub->showMaximized();
    } else {
        showOwnWindow(widget, this, app_.localFolder());
    }
    return widget;
}

// Errors are reported; the window closes all the same. The windows of their own that
// stay open write nothing more until an operator logs in again.
void MainWindow::logout()
{
    app_.currentUser().endSession();
    db_->run(Connection::Style::ReportErrors, app_.dialogs(), [&] {
        const QString mac = app_.workstation().MACAddressWMI();
        db_->execute("update crm set status='INACTIVE',MAC='NA' WHERE MAC='" + sql::text(mac) + "'");
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    logout();
    ui_->mdiArea->closeAllSubWindows();
    event->accept();
}

} // namespace k7t
