#pragma once
// What a drill worker does: operators' actions on the real screens, each returning the
// facts the screens acknowledged (what the operator was told was stored), as journal
// entries the verdict checks against the database:
//   {"kind": "row", "table", "column", "value"}         a row that must exist
//   {"kind": "history", "table", "id", "entry"}         a text its history must hold
//   {"kind": "pair", "site", "outer", "inner", "holder"} a VLAN pair given to holder
//   {"kind": "ip", "ip", "holder"}                      a voice IP given to holder
//   {"kind": "closed", "table", "column", "value"}      a row that must be CLOSED
#include "Journal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <random>

class QComboBox;

namespace k7t {
class AppContext;
class MainWindow;
class ScriptedDialogs;
} // namespace k7t

namespace drill {

// The customers every worker works on, so that workers meet on the same rows.
constexpr int kHotCustomers = 12;

struct Desk {
    k7t::AppContext& app;
    k7t::MainWindow& main;
    k7t::ScriptedDialogs& dialogs;
    std::mt19937& random;
    QString op;   // the operator's name
    QString tag;  // unique to this action ("w1g0a7"), for names such as a user ID

    QString mark() const { return drill::mark(tag); } // the tag in texts the verdict looks for

    QWidget* open(const QString& form);
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    QString hotCustomer();
    bool shown(const QString& text) const; // a box with exactly this text was shown
    QString shownStartingWith(const QString& start) const;
    // A value of the database, read aside from the screens (the worker's own look).
    QString look(const QString& query);
};

struct Action {
    QString name;
    int weight;
    std::function<QJsonArray(Desk&)> run;
};

QList<Action> allActions();
QList<Action> complaintActions();
QList<Action> provisioningActions();
QList<Action> faultActions();
QList<Action> slaActions();

// Driving the screens as an operator does.
template <class T>
T* field(QWidget* screen, const char* name);
void chooseIndex(QComboBox* box, int index); // picks an item and runs its choice action
bool chooseText(QComboBox* box, const QString& text);
void leave(QWidget* field);
void click(QWidget* screen, const char* button);

} // namespace drill

template <class T>
T* drill::field(QWidget* screen, const char* name)
{
    T* w = screen ? screen->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!w) qFatal("drill: no control %s on %s", name, screen ? qPrintable(screen->objectName()) : "(no screen)");
    return w;
}
