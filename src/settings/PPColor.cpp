#include "settings/PPColor.h"

#include "common/NumberText.h"
#include "framework/Dialogs.h"
#include "settings/ColorControls.h"
#include "settings/OptionsLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <optional>

namespace quorliner {

namespace {

constexpr int kChannelWidth = 3;
constexpr int kChannelMax = 255;
// The sample's distance from the sides and bottom of its group, and from
// the blue track bar above it, in pixels.
constexpr int kSampleInset = 8;
constexpr int kSampleGap = 5;
// The focus mark lies this far outside a slot button.
constexpr int kFocusMarkOffset = 3;
// Between a row's label and its first button, in pixels.
constexpr int kLabelGap = 6;

DialogTemplate makeTemplate()
{
    using K = ControlKind;
    using P = CPPColor;
    const auto custom = [](int id, int x, int y, int width, int height, std::function<QWidget*(QWidget*)> create) {
        ControlTemplate control{id, K::Custom, x, y, width, height};
        control.create = std::move(create);
        return control;
    };
    const auto channelEdit = [](QWidget* parent) -> QWidget* { return new CColorEdit(parent); };
    DialogTemplate page;
    page.number = P::kTemplateNumber;
    page.width = kOptionsPageWidth;
    page.height = kOptionsPageHeight;
    page.caption = "Farben";
    page.controls = {
        {P::kAssignGroup, K::GroupBox, 7, 4, 182, 172, "Farben zuweisen "},
        custom(P::kRoleList, 14, 16, 168, 140, [](QWidget* parent) -> QWidget* { return new CLBPPColor(parent); }),
        {P::kForegroundRadio, K::RadioButton, 14, 160, 52, 10, "Schrift "},
        {P::kBackgroundRadio, K::RadioButton, 68, 160, 62, 10, "Hintergrund"},
        {P::kUseColorButton, K::PushButton, 132, 158, 50, 14, "Nutze Farbe"},
        {P::kAdjustGroup, K::GroupBox, 195, 4, 88, 172, "Farben einstellen "},
        {P::kRedLabel, K::Label, 202, 16, 70, 8, "Rot"},
        {P::kRedBar, K::TrackBar, 200, 25, 54, 14},
        custom(P::kRedEdit, 256, 26, 22, 12, channelEdit),
        {P::kGreenLabel, K::Label, 202, 44, 70, 8, "Grün"},
        {P::kGreenBar, K::TrackBar, 200, 53, 54, 14},
        custom(P::kGreenEdit, 256, 54, 22, 12, channelEdit),
        {P::kBlueLabel, K::Label, 202, 72, 70, 8, "Blau"},
        {P::kBlueBar, K::TrackBar, 200, 81, 54, 14},
        custom(P::kBlueEdit, 256, 82, 22, 12, channelEdit),
        {P::kChooseGroup, K::GroupBox, 7, 180, 276, 50, "Farbe anwählen "},
        {P::kStaticLabel, K::Label, 14, 193, 44, 8, "statisch :"},
        {P::kFreeLabel, K::Label, 14, 211, 44, 8, "frei : "},
    };
    return page;
}

} // namespace

CPPColor::CPPColor(const CColorPalette& palette, int captionResource)
    : CPPLanguage(&dialogTemplate3022(), captionResource), m_palette(palette)
{
}

CPPColor::~CPPColor()
{
    // The list's rows and the buttons paint from the palette, which goes
    // first.
    if (m_roleList != nullptr)
        m_roleList->setColorPalette(nullptr);
}

const DialogTemplate& CPPColor::dialogTemplate3022()
{
    static const DialogTemplate page = makeTemplate();
    return page;
}

const DispatchTable* CPPColor::dispatchTable() const
{
    static const auto table = CommandMap<CPPColor>()
                                  .commandRange(kFirstSlotButton, kLastSlotButton, &CPPColor::OnSlotButton)
                                  .command(kUseColorButton, &CPPColor::OnUseColor);
    return &table;
}

CColorButton* CPPColor::slotButton(int slot) const
{
    return CColorPalette::isSlot(slot) ? m_buttons[static_cast<std::size_t>(slot)] : nullptr;
}

QSlider* CPPColor::bar(int id) const
{
    return findControl<QSlider>(this, id);
}

CColorEdit* CPPColor::edit(int id) const
{
    return findControl<CColorEdit>(this, id);
}

bool CPPColor::onInitDialog()
{
    ApplyLanguageTexts();
    m_selectedSlot = 0;
    createSlotButtons();
    createSample();
    for (const Channel& channel : kChannels) {
        if (CColorEdit* channelEdit = edit(channel.editId)) {
            channelEdit->setMaxLength(CColorEdit::kMaxLength);
            channelEdit->setReadOnly(true);
            channelEdit->setLeftHandler([this, id = channel.editId] { OnEditLeft(id); });
        }
        if (QSlider* channelBar = bar(channel.barId)) {
            channelBar->setRange(0, kChannelMax);
            channelBar->setEnabled(false);
            connect(channelBar, &QSlider::valueChanged, this,
                    [this, id = channel.barId](int position) { OnTrackBar(id, position); });
        }
    }
    // The channels show the selected slot from the start, as the sample
    // does.
    showChannels(m_selectedSlot);
    if (auto* foreground = findControl<QAbstractButton>(this, kForegroundRadio))
        foreground->setChecked(true);
    m_roleList = findControl<CLBPPColor>(this, kRoleList);
    if (m_roleList != nullptr)
        m_roleList->setColorPalette(&m_palette);
    return true;
}

void CPPColor::createSlotButtons()
{
    auto* staticLabel = findControl<QLabel>(this, kStaticLabel);
    auto* freeLabel = findControl<QLabel>(this, kFreeLabel);
    if (staticLabel == nullptr || freeLabel == nullptr)
        return;
    // The first column keeps clear of the row labels in either language.
    int left = kFirstColumn;
    for (const QLabel* label : {staticLabel, freeLabel})
        left = std::max(left, label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()) + kLabelGap);
    const int top = staticLabel->y();
    freeLabel->move(freeLabel->x(), top + kRowStep);

    for (int slot = 0; slot < CColorPalette::kSlotCount; ++slot) {
        const int row = slot / CColorPalette::kStaticSlotCount;
        const int column = slot % CColorPalette::kStaticSlotCount;
        auto* button = new CColorButton(slot, m_palette, this);
        setControlId(button, kFirstSlotButton + slot);
        routeClicks(button, kFirstSlotButton + slot, *this);
        button->setGeometry(left + kColumnStep * column, top + kRowStep * row, kButtonWidth, kButtonHeight);
        button->setDoubleClickHandler([this](int chosen) { OnChooseSlotColor(chosen); });
        button->show();
        m_buttons[static_cast<std::size_t>(slot)] = button;
    }
    m_buttons[0]->setSelected(true);
}

void CPPColor::createSample()
{
    const QWidget* group = findControl(this, kAdjustGroup);
    const QWidget* blue = bar(kBlueBar);
    if (group == nullptr || blue == nullptr)
        return;
    m_sample = new CColorSample(m_palette, this);
    setControlId(m_sample, kSample);
    const int top = blue->geometry().bottom() + 1 + kSampleGap;
    const QRect area = group->geometry();
    m_sample->setGeometry(area.left() + kSampleInset, top, area.width() - 2 * kSampleInset,
                          area.bottom() + 1 - kSampleInset - top);
    m_sample->showSlot(0);
    m_sample->show();
}

void CPPColor::showChannels(int slot)
{
    const RgbColor color = m_palette.color(slot);
    const std::array<int, 3> values = {color.red, color.green, color.blue};
    const bool free = slot >= CColorPalette::kStaticSlotCount;
    for (std::size_t k = 0; k < kChannels.size(); ++k) {
        if (QSlider* channelBar = bar(kChannels[k].barId)) {
            const QSignalBlocker quiet(channelBar);
            channelBar->setValue(values[k]);
            channelBar->setEnabled(free);
        }
        if (CColorEdit* channelEdit = edit(kChannels[k].editId)) {
            channelEdit->setText(QString::fromStdString(formatNumberField(values[k], kChannelWidth)));
            channelEdit->setReadOnly(!free);
        }
    }
}

void CPPColor::OnSlotButton(int command)
{
    const int slot = command - kFirstSlotButton;
    if (!CColorPalette::isSlot(slot))
        return;
    showChannels(slot);
    if (CColorButton* previous = slotButton(m_selectedSlot))
        previous->setSelected(false);
    m_selectedSlot = slot;
    if (CColorButton* chosen = slotButton(slot))
        chosen->setSelected(true);
    if (m_sample != nullptr)
        m_sample->showSlot(slot);
}

void CPPColor::takeColorFromBars()
{
    const QSlider* red = bar(kRedBar);
    const QSlider* green = bar(kGreenBar);
    const QSlider* blue = bar(kBlueBar);
    if (red == nullptr || green == nullptr || blue == nullptr)
        return;
    m_palette.setFreeColor(m_selectedSlot, {static_cast<std::uint8_t>(red->value()),
                                            static_cast<std::uint8_t>(green->value()),
                                            static_cast<std::uint8_t>(blue->value())});
}

void CPPColor::OnTrackBar(int barId, int position)
{
    // Static slots keep their colours (their bars are disabled anyway).
    if (m_selectedSlot < CColorPalette::kStaticSlotCount)
        return;
    for (const Channel& channel : kChannels) {
        if (channel.barId != barId)
            continue;
        if (CColorEdit* channelEdit = edit(channel.editId))
            channelEdit->setText(QString::fromStdString(formatNumberField(position, kChannelWidth)));
    }
    takeColorFromBars();
    repaintColors();
    setModified();
}

void CPPColor::OnEditLeft(int editId)
{
    CColorEdit* channelEdit = edit(editId);
    if (channelEdit == nullptr || m_selectedSlot < CColorPalette::kStaticSlotCount || !channelEdit->isModified())
        return;
    const int typed = parseDecimal(channelEdit->text().left(CColorEdit::kMaxLength).toStdString());
    for (const Channel& channel : kChannels) {
        if (channel.editId != editId)
            continue;
        QSlider* channelBar = bar(channel.barId);
        if (channelBar == nullptr)
            return;
        const QSignalBlocker quiet(channelBar);
        channelBar->setValue(typed);
        // The edit shows the value the channel took, never one beyond it.
        channelEdit->setText(QString::fromStdString(formatNumberField(channelBar->value(), kChannelWidth)));
    }
    takeColorFromBars();
    repaintColors();
    setModified();
}

void CPPColor::OnChooseSlotColor(int slot)
{
    OnSlotButton(kFirstSlotButton + slot);
    if (slot < CColorPalette::kStaticSlotCount)
        return;
    const std::optional<RgbColor> chosen = dialogs().chooseColor(this, m_palette.color(slot));
    if (!chosen || *chosen == m_palette.color(slot))
        return;
    m_palette.setFreeColor(slot, *chosen);
    showChannels(slot);
    repaintColors();
    setModified();
}

void CPPColor::OnUseColor()
{
    if (m_roleList == nullptr)
        return;
    const int row = m_roleList->selectedRow();
    if (row < 0)
        return;
    ColorRoleItem& item = m_roleList->itemAt(row);
    const auto* foreground = findControl<QAbstractButton>(this, kForegroundRadio);
    (foreground != nullptr && foreground->isChecked() ? item.foreground : item.background) = m_selectedSlot;
    m_roleList->repaintItems();
    setModified();
}

void CPPColor::repaintColors()
{
    if (CColorButton* selected = slotButton(m_selectedSlot))
        selected->update();
    if (m_sample != nullptr)
        m_sample->update();
    if (m_roleList != nullptr)
        m_roleList->repaintItems();
    update();
}

bool CPPColor::onApply()
{
    for (const Channel& channel : kChannels)
        OnEditLeft(channel.editId);
    return true;
}

void CPPColor::paintEvent(QPaintEvent* event)
{
    CPPLanguage::paintEvent(event);
    for (const CColorButton* button : m_buttons) {
        if (button == nullptr || !button->hasFocus())
            continue;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(button->geometry().adjusted(-kFocusMarkOffset, -kFocusMarkOffset, kFocusMarkOffset - 1,
                                                     kFocusMarkOffset - 1));
    }
}

} // namespace quorliner
