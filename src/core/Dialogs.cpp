#include "core/Dialogs.h"

namespace k7t {

void ScriptedDialogs::message(MessageKind kind, const QString& text, const QString& title)
{
    boxes_.append({kind, text, Dialogs::shownTitle(title)});
    if (hook_) hook_(boxes_.last());
}

bool ScriptedDialogs::ask(const QString& text, const QString& title)
{
    boxes_.append({MessageKind::Question, text, Dialogs::shownTitle(title)});
    if (hook_) hook_(boxes_.last());
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const Box& b : boxes_) t << b.text;
    return t;
}

} // namespace k7t
