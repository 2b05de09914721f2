#pragma once

// What the tests of the set-up's windows share: the scripted message boxes,
// and the check that every control can be named by assistive technology.

#include "framework/Controls.h"
#include "framework/ScriptedDialogs.h"

#include "SetupTestSupport.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace quorliner::testing {

// The texts of the message boxes asked so far.
inline std::vector<std::string> boxTexts(const ScriptedDialogs& dialogs)
{
    std::vector<std::string> texts;
    for (const ScriptedDialogs::Question& question : dialogs.questions())
        texts.push_back(question.text);
    return texts;
}

// Every numbered control of `window` has a name that assistive technology
// reads; gives the first control without one (0 when all have one).
inline int unnamedControl(const QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const int id = controlId(control);
        if (id == 0)
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
            return id;
    }
    return 0;
}

inline QString accessibleName(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Clicks a check box or radio button on its indicator, as a user does (its
// middle may lie beyond its text, where a click does nothing).
inline void clickBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// The windows that asked to be deleted are gone.
inline void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses a box as an assistive tool does, through its accessible action.
inline void pressAccessibly(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    const QStringList actions = accessible->actionInterface()->actionNames();
    const QString action = actions.contains(QAccessibleActionInterface::toggleAction())
                               ? QAccessibleActionInterface::toggleAction()
                               : QAccessibleActionInterface::pressAction();
    accessible->actionInterface()->doAction(action);
}

} // namespace quorliner::testing
