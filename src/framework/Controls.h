#pragma once

// Controls addressed by number: every control of a window carries its
// number, and code finds it, reads it and sets its text by that number.

#include <QString>

class QWidget;

namespace quorliner {

// The caption of the window itself, where a number stands for a control.
inline constexpr int kCaptionItem = 20;

// Common command numbers of dialogs.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// The help keys' commands, which the application object handles: F1 asks
// for the focused control's topic, Shift+F1 does nothing.
inline constexpr int kHelpForFocusCommand = 57670;
inline constexpr int kShiftHelpCommand = 57669;

void setControlId(QWidget* control, int id);
// 0 for a widget without a number.
int controlId(const QWidget* control);

// The first control with this number inside `window` (its children at any
// depth, but not other windows it owns); null when there is none.
QWidget* findControl(const QWidget* window, int id);

template <class T>
T* findControl(const QWidget* window, int id)
{
    return dynamic_cast<T*>(findControl(window, id));
}

// The text a control shows: a button's or label's text, a group box's
// title, an edit's or an editable combo box's text. Labels show "&" marks
// as the mnemonics they are (the marked letter, "&&" as "&").
void setControlText(QWidget* control, const QString& text);
QString controlText(const QWidget* control);
// A text with mnemonic marks as it shows: "&x" is "x", "&&" is "&".
QString withoutMnemonics(const QString& text);

// A help topic of its own for a control; 0 (the default) means the topic
// numbered like the control.
void setContextHelpId(QWidget* control, int helpId);
int contextHelpId(const QWidget* control);
// The topic F1 opens for this control: the low 16 bits of its context help
// number, or its control number when that is 0.
int helpTopicFor(const QWidget* control);

} // namespace quorliner
