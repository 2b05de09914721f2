#pragma once

// Dialogs laid out from templates whose positions are dialog units: a unit
// is a quarter of the dialog font's average character width across and an
// eighth of its height down, so a template keeps its proportions whatever
// font the desktop substitutes.

#include <QFont>
#include <QRect>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace quorliner {

class CommandTarget;

enum class ControlKind {
    Label,
    GroupBox,
    PushButton,
    DefaultPushButton,
    CheckBox,
    RadioButton,
    Edit,
    ComboBox,      // editable, with a drop-down list (history boxes)
    DropDownList,  // a list to choose from, not editable
    ListBox,
    TrackBar,
    ProgressBar,
    Custom,        // made by `create`
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    // Dialog units. For combo boxes the height includes the dropped list,
    // as templates give it; the closed box is as high as its font needs.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The default text; a language-aware dialog replaces it at
    // initialisation.
    const char* text = "";
    // Radio buttons with the same group number exclude each other.
    int radioGroup = 1;
    std::function<QWidget*(QWidget* parent)> create = {};
};

struct DialogTemplate {
    int number = 0;
    int width = 0;   // client size, dialog units
    int height = 0;
    const char* fontFace = "Helv";
    int pointSize = 8;
    const char* caption = "";
    std::vector<ControlTemplate> controls;
    // (namer, named): the label (or other control) whose text names a
    // control for assistive technology; a label becomes the control's
    // buddy, so a letter it marks focuses the control. A control without
    // a text of its own that is not listed here is named by the label or
    // group box before it in the template.
    std::vector<std::pair<int, int>> labels = {};
};

// Conversion from dialog units to pixels for one font.
class DialogUnits {
public:
    DialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) {}
    explicit DialogUnits(const QFont& font);

    int baseWidth() const { return m_baseWidth; }
    int baseHeight() const { return m_baseHeight; }

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    // Each edge is converted on its own, as the platform maps rectangles.
    QRect toPixels(int x, int y, int width, int height) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};

// The font a template names: its face (substituted by the desktop when it
// is not installed) in its point size.
QFont dialogFont(const DialogTemplate& dialog);

// Creates the template's controls as children of `window` in template order
// (which is also the tab order), numbers them, gives them their default
// texts and places them, ties the labels to the controls they name; sets the
// window's font and fixed client size. With
// `commands`, a button's click becomes the command of its number there.
// Returns the controls in template order.
std::vector<QWidget*> buildControls(QWidget* window, const DialogTemplate& dialog, CommandTarget* commands = nullptr);

} // namespace quorliner
