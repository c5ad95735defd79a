/*
 * Two helpers the contact registers share: confirmUpdate wraps the question, the write and the
 * read-back in one reporting connection run, and allFilled stops at the first blank field.
 */
#include "screens/faults/RegisterUpdate.h"

#include "core/AppContext.h"
#include "widgets/FieldNames.h"

#include <QLineEdit>

namespace k7t {

namespace {
const QString kTitle = QStringLiteral("K7T NOC");
}

void confirmUpdate(AppContext& app, Connection& db, const QString& statement, const QString& readBack, const QString& missing)
{
    db.run(Connection::Style::ReportErrors, app.dialogs(), [&] {
        // A No returns from the run without touching the database.
        if (!app.dialogs().ask("ARE YOU SURE TO UPDATE", kTitle)) return;
        // Only a positive count from executeAndConfirm counts as written; any other count gives
        // the missing message.
        if (db.executeAndConfirm(statement, readBack) > 0) app.dialogs().information("DATA UPDATED SUCCESSFULLY", kTitle);
        else app.dialogs().information(missing + ": NOTHING WAS UPDATED", kTitle);
    });
}

bool allFilled(AppContext& app, std::initializer_list<const QLineEdit*> fields)
{
    for (const QLineEdit* field : fields) {
        // A field holding only blanks counts as filled; only an empty one stops.
        if (!field->text().isEmpty()) continue;
        app.dialogs().information("PLEASE ENTER ALL THE DATA: " + captionOf(field) + " IS EMPTY", kTitle);
        return false;
    }
    return true;
}

} // namespace k7t
