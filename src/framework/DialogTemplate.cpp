#include "framework/DialogTemplate.h"

#include "framework/Accessibility.h"
#include "framework/CommandTarget.h"
#include "framework/Controls.h"
#include "framework/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <map>

namespace quorliner {

namespace {

// The controls a reader could only announce by what they hold.
bool showsNoText(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::DropDownList:
    case ControlKind::ListBox:
    case ControlKind::TrackBar:
    case ControlKind::ProgressBar:
    case ControlKind::Custom:
        return true;
    default:
        return false;
    }
}

// Rounded like the platform's multiply-then-divide: halves away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QWidget* makeControl(const ControlTemplate& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(parent);
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(parent);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(parent);
    case ControlKind::Edit:
        return new QLineEdit(parent);
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert); // the owner keeps its history itself
        // Completing a typed text from the entries would hand the owner a
        // text the user never typed.
        combo->setCompleter(nullptr);
        return combo;
    }
    case ControlKind::DropDownList:
        return new QComboBox(parent);
    case ControlKind::ListBox:
        return new QListWidget(parent);
    case ControlKind::TrackBar:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::ProgressBar:
        return new QProgressBar(parent);
    case ControlKind::Custom:
        return control.create ? control.create(parent) : new QWidget(parent);
    }
    return new QWidget(parent);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    // The platform's base units: the average advance of the 52 Latin
    // letters, rounded, and the font's full height.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    m_baseWidth = (letters + 26) / 52;
    m_baseHeight = metrics.height();
}

int DialogUnits::toPixelsX(int units) const
{
    return mulDiv(units, m_baseWidth, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return mulDiv(units, m_baseHeight, 8);
}

QRect DialogUnits::toPixels(int x, int y, int width, int height) const
{
    const int left = toPixelsX(x);
    const int top = toPixelsY(y);
    return QRect(left, top, toPixelsX(x + width) - left, toPixelsY(y + height) - top);
}

QFont dialogFont(const DialogTemplate& dialog)
{
    installFontSubstitutions();
    QFont font(QString::fromUtf8(dialog.fontFace), dialog.pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

std::vector<QWidget*> buildControls(QWidget* window, const DialogTemplate& dialog, CommandTarget* commands)
{
    const QFont font = dialogFont(dialog);
    window->setFont(font);
    const DialogUnits units(font);

    std::map<int, QButtonGroup*> radioGroups;
    std::vector<QWidget*> made;
    made.reserve(dialog.controls.size());
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = makeControl(control, window);
        setControlId(widget, control.id);
        if (commands != nullptr)
            routeClicks(widget, control.id, *commands);

        QRect place = units.toPixels(control.x, control.y, control.width, control.height);
        if (control.kind == ControlKind::ComboBox || control.kind == ControlKind::DropDownList)
            place.setHeight(widget->sizeHint().height());
        widget->setGeometry(place);

        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QButtonGroup*& group = radioGroups[control.radioGroup];
            if (group == nullptr) {
                group = new QButtonGroup(window);
                group->setExclusive(true);
            }
            group->addButton(radio);
        }
        made.push_back(widget);
    }
    // A label keeps the letter it marks only once it has its buddy.
    for (const auto& [namer, named] : dialog.labels)
        setLabelFor(findControl(window, namer), findControl(window, named));
    // A control without a text of its own that the template does not tie
    // to a namer is named as dialogs have always been read: by the label
    // or group box before it in tab order, past other controls without a
    // text (a bar and the edit that shows its value share their label).
    for (std::size_t i = 0; i < made.size(); ++i) {
        const ControlTemplate& control = dialog.controls[i];
        const bool named = std::any_of(dialog.labels.begin(), dialog.labels.end(),
                                       [&control](const auto& pair) { return pair.second == control.id; });
        if (named || !showsNoText(control.kind))
            continue;
        std::size_t namer = i;
        while (namer > 0 && showsNoText(dialog.controls[namer - 1].kind))
            --namer;
        if (namer == 0)
            continue;
        const ControlKind kind = dialog.controls[namer - 1].kind;
        if (kind == ControlKind::Label || kind == ControlKind::GroupBox)
            setLabelFor(made[namer - 1], made[i]);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        const char* text = dialog.controls[i].text;
        if (text != nullptr && *text != '\0')
            setControlText(made[i], QString::fromUtf8(text));
    }
    window->setFixedSize(units.toPixelsX(dialog.width), units.toPixelsY(dialog.height));
    return made;
}

} // namespace quorliner
