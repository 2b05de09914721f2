#pragma once

// What every window of the set-up does with its controls: each is named
// for assistive technology in the language of the run (buttons, labels and
// group boxes by their own text, edits, lists and bars by the text of the
// label that stands for them).

#include "framework/Accessibility.h"

#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace quorliner {

class Dialog;

// Numbers the controls of `window`: a button's click becomes its command,
// a check box's or radio button's state change its command's handler.
void numberControls(Dialog& window, std::initializer_list<std::pair<QWidget*, int>> controls);

// A group box with two check boxes (or two radio buttons) one below the
// other, as the windows of the set-up show their choices.
struct BoxGroup {
    QGroupBox* group;
    QAbstractButton* first;
    QAbstractButton* second;
};
BoxGroup makeBoxGroup(QWidget* parent, bool radios);

// The row at the foot of a window: Help on the left, the window's action
// and Cancel on the right.
struct ButtonRow {
    QHBoxLayout* layout;
    QPushButton* help;
    QPushButton* action;
    QPushButton* cancel;
};
ButtonRow makeButtonRow(QWidget* parent);

// The state of the check box or radio button `id` of `window`.
bool isBoxChecked(const QWidget* window, int id);

// The set-up's help: its topic in the help file of the run.
void showSetupHelp();

// Names every numbered control of `window` by its own text; `labelled`
// maps a control to the control whose text names it instead.
void nameControls(QWidget* window, std::initializer_list<std::pair<int, int>> labelled);

} // namespace quorliner
