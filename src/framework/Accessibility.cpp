#include "framework/Accessibility.h"

#include "framework/Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QVariant>

namespace quorliner {

namespace {

// The controls one namer names; a child of the namer, so it goes with it.
class NamedControls final : public QObject {
public:
    static constexpr const char* kObjectName = "quorlinerNamedControls";

    explicit NamedControls(QObject* namer) : QObject(namer) { setObjectName(QLatin1String(kObjectName)); }

    void add(QWidget* control) { m_controls.append(control); }

    void rename(const QString& name) const
    {
        for (const QPointer<QWidget>& control : m_controls) {
            if (control.isNull())
                continue;
            control->setAccessibleName(name);
            // An editable box's edit is what a reader lands in while typing.
            if (auto* box = qobject_cast<QComboBox*>(control.data()); box != nullptr && box->lineEdit() != nullptr)
                box->lineEdit()->setAccessibleName(name);
        }
    }

private:
    QList<QPointer<QWidget>> m_controls;
};

// Helpers without a meta-object of their own are found by name: a cast
// through Qt's meta-objects would take any child for them.
template <class Helper>
Helper* helperOf(const QWidget* owner)
{
    return dynamic_cast<Helper*>(
        owner->findChild<QObject*>(QLatin1String(Helper::kObjectName), Qt::FindDirectChildrenOnly));
}

NamedControls* namedControlsOf(const QWidget* namer)
{
    return helperOf<NamedControls>(namer);
}

// Watches a control's tool tip and names the control by it.
class ToolTipName final : public QObject {
public:
    static constexpr const char* kObjectName = "quorlinerToolTipName";

    ToolTipName(QWidget* control, QString fallback) : QObject(control), m_control(control), m_fallback(std::move(fallback))
    {
        setObjectName(QLatin1String(kObjectName));
        control->installEventFilter(this);
        update();
    }

    void setFallback(const QString& fallback)
    {
        m_fallback = fallback;
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_control && event->type() == QEvent::ToolTipChange)
            update();
        return false;
    }

private:
    void update()
    {
        const QString tip = spokenText(m_control->toolTip());
        m_control->setAccessibleName(tip.isEmpty() ? m_fallback : tip);
    }

    QWidget* m_control;
    QString m_fallback;
};

// Qt reads a combo box's current text as its name on this desktop, so a
// history box would be announced by what it holds, not by what it is for.
// This one is named like every other control (its accessible name, else
// its buddy label) and gives its text as the value.
class AccessibleComboBox final : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    // The dropped list first, then the edit of an editable box.
    int childCount() const override { return box()->lineEdit() != nullptr ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->lineEdit() != nullptr && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (box()->lineEdit() != nullptr && box()->hasFocus())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == showMenuAction())
            return {QKeySequence(Qt::AltModifier | Qt::Key_Down).toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

constexpr const char* kRoleProperty = "quorlinerAccessibleRole";

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<QComboBox*>(object))
        return new AccessibleComboBox(box);
    if (const QVariant role = object->property(kRoleProperty); role.isValid() && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

} // namespace

QString spokenText(const QString& text)
{
    QString spoken = withoutMnemonics(text);
    spoken.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    spoken.replace(u'\n', u' ');
    return spoken.trimmed();
}

void setLabelFor(QWidget* namer, QWidget* control)
{
    if (namer == nullptr || control == nullptr)
        return;
    if (auto* label = qobject_cast<QLabel*>(namer); label != nullptr && label->buddy() == nullptr)
        label->setBuddy(control);
    NamedControls* named = namedControlsOf(namer);
    if (named == nullptr)
        named = new NamedControls(namer);
    named->add(control);
    named->rename(spokenText(controlText(namer)));
}

void nameByTabOrder(QWidget* window)
{
    constexpr const char* kNamedByOrder = "quorlinerNamedByTabOrder";
    QString before;
    int guard = 0;
    for (QWidget* widget = window->nextInFocusChain(); widget != window && widget != nullptr && guard < 100000;
         widget = widget->nextInFocusChain(), ++guard) {
        if (!window->isAncestorOf(widget))
            continue;
        QString own;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            own = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            own = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            own = group->title();
        if (!spokenText(own).isEmpty()) {
            before = spokenText(own);
            continue;
        }
        const bool showsNoText = (qobject_cast<QLineEdit*>(widget) != nullptr
                                  && qobject_cast<QComboBox*>(widget->parentWidget()) == nullptr)
                                 || qobject_cast<QComboBox*>(widget) != nullptr
                                 || qobject_cast<QAbstractItemView*>(widget) != nullptr
                                 || qobject_cast<QAbstractSlider*>(widget) != nullptr
                                 || qobject_cast<QAbstractSpinBox*>(widget) != nullptr;
        if (!showsNoText || widget->focusPolicy() == Qt::NoFocus || before.isEmpty())
            continue;
        // A name given otherwise (by a label, in code) stays.
        const bool ours = widget->property(kNamedByOrder).toBool();
        if (!ours) {
            if (!widget->accessibleName().isEmpty())
                continue;
            const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (accessible != nullptr && !accessible->text(QAccessible::Name).trimmed().isEmpty())
                continue;
        }
        widget->setAccessibleName(before);
        widget->setProperty(kNamedByOrder, true);
    }
}

void nameByToolTip(QWidget* control, const QString& fallback)
{
    if (control == nullptr)
        return;
    if (auto* existing = helperOf<ToolTipName>(control))
        existing->setFallback(fallback);
    else
        new ToolTipName(control, fallback);
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    detail::installAccessibleInterfaces();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void frameFocusedPane(std::initializer_list<QWidget*> panes)
{
    if (panes.size() == 0)
        return;
    QList<QPointer<QWidget>> watched;
    for (QWidget* pane : panes)
        watched.append(pane);
    auto* frame = new QFocusFrame(*panes.begin());
    frame->setWidget(nullptr);
    QObject::connect(qApp, &QApplication::focusChanged, frame, [frame, watched](QWidget*, QWidget* now) {
        QWidget* framed = nullptr;
        for (const QPointer<QWidget>& pane : watched) {
            if (!pane.isNull() && now != nullptr && (now == pane || pane->isAncestorOf(now)))
                framed = pane;
        }
        frame->setWidget(framed);
    });
}

void onStateChange(QAbstractButton* box, std::function<void()> rule)
{
    const bool radio = qobject_cast<QRadioButton*>(box) != nullptr;
    QObject::connect(box, &QAbstractButton::toggled, box, [radio, rule = std::move(rule)](bool checked) {
        if (checked || !radio)
            rule();
    });
}

bool isStateControl(const QWidget* control)
{
    return qobject_cast<const QCheckBox*>(control) != nullptr || qobject_cast<const QRadioButton*>(control) != nullptr;
}

namespace detail {

void installAccessibleInterfaces()
{
    // Qt keeps the list and ignores a factory it already has.
    QAccessible::installFactory(&makeInterface);
}

void renameControlsNamedBy(QWidget* namer)
{
    if (namer == nullptr)
        return;
    if (const NamedControls* named = namedControlsOf(namer))
        named->rename(spokenText(controlText(namer)));
}

} // namespace detail

} // namespace quorliner
