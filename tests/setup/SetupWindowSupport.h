#pragma once

// What the tests of the set-up's windows share: the scripted message boxes,
// and the check that every control can be named by assistive technology.

#include "framework/Controls.h"
#include "framework/ScriptedDialogs.h"

#include "SetupTestSupport.h"
#include "support/AccessibleTree.h"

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

// Every numbered control of `window`, focusable or not, has a name that
// assistive technology reads; gives the first control without one (0 when
// all have one).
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
    actAccessibly(control);
}

} // namespace quorliner::testing
