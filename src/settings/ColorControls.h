#pragma once

// The controls of the Colors page: a button per colour slot, the sample of
// the selected slot, the channel edits, and the list of colour roles drawn
// in their own colours. All of them paint from the page's working palette.

#include "config/ColorPalette.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace quorliner {

class RoleListModel;

// One slot: filled with its colour, a white frame when it is the selected
// slot, black otherwise.
class CColorButton final : public QAbstractButton {
public:
    CColorButton(int slot, const CColorPalette& palette, QWidget* parent);

    int slot() const { return m_slot; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // Double-clicking a slot opens the colour dialog for it.
    void setDoubleClickHandler(std::function<void(int slot)> handler) { m_doubleClick = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The page draws the focus mark around the button.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateFocusMark();

    int m_slot;
    const CColorPalette& m_palette;
    bool m_selected = false;
    std::function<void(int slot)> m_doubleClick;
};

// The selected slot, large.
class CColorSample final : public QWidget {
public:
    CColorSample(const CColorPalette& palette, QWidget* parent);

    void showSlot(int slot);
    int slot() const { return m_slot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CColorPalette& m_palette;
    int m_slot = 0;
};

// One channel of the selected colour, up to three characters; leaving it
// after a change hands the text to the page.
class CColorEdit final : public QLineEdit {
public:
    static constexpr int kMaxLength = 3;

    explicit CColorEdit(QWidget* parent);

    void setLeftHandler(std::function<void()> handler) { m_left = std::move(handler); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> m_left;
};

// A row of the role list: which role, its two slots, its name.
struct ColorRoleItem {
    int role = 0;
    int foreground = 0;
    int background = 0;
    std::string text;
};

// The colour roles, each drawn in its own colours between two strips that
// show the selection.
class CLBPPColor final : public QListView {
public:
    static constexpr int kStripWidth = 15;

    explicit CLBPPColor(QWidget* parent = nullptr);
    ~CLBPPColor() override;

    // Not owned; must outlive the list.
    void setColorPalette(const CColorPalette* palette);
    const CColorPalette* colorPalette() const;

    void addItem(ColorRoleItem item);
    void clearItems();
    int count() const;
    // The item of a row; the list keeps insertion order.
    ColorRoleItem& itemAt(int row);
    const ColorRoleItem& itemAt(int row) const;
    // -1 when nothing is selected.
    int selectedRow() const;
    void selectRow(int row);
    // Repaints every row (a slot's colour or a role's slots changed).
    void repaintItems();

private:
    RoleListModel* m_model;
};

} // namespace quorliner
