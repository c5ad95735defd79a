#pragma once
// What the customer screen works out by itself from what it was given: the service of
// a user ID, the MAC fragment sent for completion, and the subscriber in the LDAP tool's result text.
#include <QString>
#include <optional>

namespace k7t {

class Settings;

// "FTTH" when the part of the user ID after its first "@" (the whole ID without one)
// is longer than 7 characters, else "AF".
QString serviceOfUserId(const QString& userId);

// The MAC as sent for completion: a text without ":" stands for the ONU's last digits
// and becomes its first two and last two characters joined by ":" (8A5A: 8A:5A).
QString macFragment(const QString& typed);

// The subscriber in the LDAP tool's result text. Each value is there only when its
// line is; a shorter text leaves the missing ones out.
struct DirectoryEntry {
    bool found = false; // false: the tool does not know the user ID
    std::optional<QString> userId;
    std::optional<QString> telephone;       // digits, "-" removed
    std::optional<QString> directoryNumber; // plain decimal
    std::optional<QString> status;
    std::optional<QString> ssa;
    std::optional<QString> circle;
};

// The text after its 61-character header: lines 1 to 5 (user ID, telephone, directory
// number, status, "..., SSA, circle") separated by CR LF; a CR LF right after the
// header means the user ID is unknown.
DirectoryEntry directoryEntry(const QString& resultText);

// A number at the start of `text` after any blanks, as decimal text: digits with an
// optional sign, fraction and exponent, read up to the first character that cannot
// belong to it; "0" when it starts with none.
QString leadingNumber(const QString& text);

} // namespace k7t
