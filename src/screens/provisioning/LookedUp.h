#pragma once
// Where the values in a screen's fields came from: the operator's own typing and
// choices, or a look-up by a key (a user ID, a number) that found its record or found
// nothing. A write never acts on the record found for another key, nor on the empty
// fields of a look-up that found nothing, until the operator loads a record again.
#include <QString>

namespace k7t {

class LookedUp {
public:
    // What a look-up found and what a write would act on, in a screen's words.
    struct Words {
        QString record;  // "VLAN PAIR"
        QString keyName; // "USER ID"
        QString instead; // how else a record is loaded: "CHOOSE AN ADDRESS FROM THE LIST"
    };

    // The fields hold the operator's own choices and typing.
    void typed()
    {
        state_ = State::Typed;
        key_.clear();
    }
    // The fields show what a look-up for `key` found (empty when it found nothing).
    void lookedUp(const QString& key, bool found)
    {
        state_ = found ? State::Found : State::Nothing;
        key_ = key;
    }
    bool found() const { return state_ == State::Found; }

    // Why a write for the key `typed` may not act on the fields, without a full stop;
    // empty when it may.
    QString refusal(const QString& typed, const Words& words) const
    {
        if (state_ == State::Nothing) return "NO " + words.record + " IS LOADED: " + words.keyName + " " + key_ + " HOLDS NONE. " + words.instead;
        if (state_ == State::Found && typed != key_)
            return "THE SCREEN SHOWS THE " + words.record + " OF " + words.keyName + " " + key_ + ". SEARCH " + words.keyName + " " + typed + " FIRST";
        return {};
    }

private:
    enum class State { Typed, Found, Nothing };
    State state_ = State::Typed;
    QString key_;
};

} // namespace k7t
