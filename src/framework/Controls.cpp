#include "framework/Controls.h"

#include "framework/Accessibility.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

namespace quorliner {

namespace {

constexpr const char* kControlIdProperty = "quorlinerControlId";
constexpr const char* kHelpIdProperty = "quorlinerHelpId";

QWidget* findIn(const QWidget* parent, int id)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        if (controlId(widget) == id)
            return widget;
        if (QWidget* inner = findIn(widget, id))
            return inner;
    }
    return nullptr;
}

} // namespace

QString withoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

void setControlId(QWidget* control, int id)
{
    control->setProperty(kControlIdProperty, id);
}

int controlId(const QWidget* control)
{
    return control == nullptr ? 0 : control->property(kControlIdProperty).toInt();
}

QWidget* findControl(const QWidget* window, int id)
{
    return window == nullptr ? nullptr : findIn(window, id);
}

void setControlText(QWidget* control, const QString& rawText)
{
    // Texts written for the other platform break lines with CR LF.
    QString text = rawText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Without a buddy to take the focus, a label's marks are only display.
        label->setText(label->buddy() != nullptr ? text : withoutMnemonics(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (control != nullptr) {
        control->setProperty("text", text);
    }
    // Every text of a language passes here, so the names it gives follow.
    detail::renameControlsNamedBy(control);
}

QString controlText(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return control == nullptr ? QString() : control->property("text").toString();
}

void setContextHelpId(QWidget* control, int helpId)
{
    control->setProperty(kHelpIdProperty, helpId);
}

int contextHelpId(const QWidget* control)
{
    return control == nullptr ? 0 : control->property(kHelpIdProperty).toInt();
}

int helpTopicFor(const QWidget* control)
{
    const int helpId = contextHelpId(control) & 0xFFFF;
    return helpId != 0 ? helpId : controlId(control);
}

} // namespace quorliner
