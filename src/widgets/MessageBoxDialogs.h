#pragma once
// The operator's message boxes: modal, over the active window.
#include "core/Dialogs.h"

namespace k7t {

class MessageBoxDialogs : public Dialogs {
public:
    void message(MessageKind kind, const QString& text, const QString& title = {}) override;
    bool ask(const QString& text, const QString& title = {}) override;
};

} // namespace k7t
