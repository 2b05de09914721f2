#pragma once

// How the windows meet assistive technology. Every focusable control is
// named in the language of its texts: a label names the control it stands
// before (and, where it marks a letter, that letter focuses the control), a
// button that shows only an icon is named by its tool tip. The rules of
// check boxes and radio buttons follow their state, so a click, a key, an
// assistive tool's action and code all run them, once per change.

#include <QAccessible>
#include <QString>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace quorliner {

// A control's text as it is read out: mnemonic marks removed ("&&" is an
// "&"), line breaks as blanks, no blanks at either end.
QString spokenText(const QString& text);

// `namer`'s text names `control` from now on, also after the texts are
// applied in another language. A label becomes the control's buddy; call
// this before the label gets its text, so that a marked letter stays
// marked. A namer may name more than one control.
void setLabelFor(QWidget* namer, QWidget* control);

// Names the controls of `window` that show no text of their own and have
// no name yet by the nearest text before them in tab order (a label, a
// radio button, a group box), as dialogs laid out in code are read; run
// again after the texts changed language, it renames them.
void nameByTabOrder(QWidget* window);

// The name of a control that shows no text: its tool tip, kept in step with
// it; `fallback` while the tool tip is empty. Called again, it changes the
// fallback.
void nameByToolTip(QWidget* control, const QString& fallback = QString());

// The role a plain widget plays for assistive technology (a status bar,
// a pane), where its class says nothing. Before the widget is first read.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// A frame around whichever of `panes` has the focus, so that Tab from pane
// to pane shows where it went (the lists keep their selection colour and
// the view its one caret either way). The panes share one window.
void frameFocusedPane(std::initializer_list<QWidget*> panes);

// Runs `rule` whenever the box's state changes, whatever changed it, once
// per change; for a radio button only when it becomes checked (the one
// unchecked with it runs nothing).
void onStateChange(QAbstractButton* box, std::function<void()> rule);

// True for the controls whose command follows their state: check boxes and
// radio buttons.
bool isStateControl(const QWidget* control);

namespace detail {
// Makes the program's own accessible interfaces known to Qt. Idempotent;
// must run before the first control they cover is made.
void installAccessibleInterfaces();
// Renames the controls that `namer` names, after its text changed.
void renameControlsNamedBy(QWidget* namer);
} // namespace detail

} // namespace quorliner
