#pragma once
// SUBMIT on the customer screen: takes the record as the screen shows it, refuses it
// while an essential field is empty or while the record shown was looked up for
// another user ID, stores it (NewCustomerRecord) and tells what became of it.
#include <QStringList>

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;
class ShownSubscriber;
struct NewCustomerRecord;

class CustomerSubmitter {
public:
    CustomerSubmitter(AppContext& app, Ui::CustomerScreen& ui, Connection& db, const ShownSubscriber& shown);

    void submit();

private:
    NewCustomerRecord record() const;
    QStringList missingFields() const;

    AppContext& app_;
    Ui::CustomerScreen& ui_;
    Connection& db_;
    const ShownSubscriber& shown_;
};

} // namespace k7t
