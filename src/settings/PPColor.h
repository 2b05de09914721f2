#pragma once

// The colour machinery of the Colors page: a working copy of the palette,
// a button for each of the 32 slots (16 static, 16 free), three track bars
// and edits for the channels of the selected slot, and a sample of it.
// Static slots can be looked at; free slots can be mixed. Nothing reaches
// the configuration before the page is applied.

#include "config/ColorPalette.h"
#include "framework/LanguageDialogs.h"

#include <array>

class QSlider;

namespace quorliner {

class CColorButton;
class CColorEdit;
class CColorSample;
class CLBPPColor;

class CPPColor : public CPPLanguage {
public:
    static constexpr int kTemplateNumber = 3022;

    // Control numbers of template 3022.
    static constexpr int kRoleList = 100;
    static constexpr int kForegroundRadio = 101;
    static constexpr int kBackgroundRadio = 102;
    static constexpr int kUseColorButton = 103;
    static constexpr int kRedBar = 104;
    static constexpr int kGreenBar = 108;
    static constexpr int kBlueBar = 109;
    static constexpr int kChooseGroup = 110;
    static constexpr int kRedEdit = 111;
    static constexpr int kGreenEdit = 112;
    static constexpr int kBlueEdit = 113;
    static constexpr int kAssignGroup = 114;
    static constexpr int kAdjustGroup = 115;
    static constexpr int kStaticLabel = 116;
    static constexpr int kFreeLabel = 118;
    static constexpr int kRedLabel = 120;
    static constexpr int kGreenLabel = 121;
    static constexpr int kBlueLabel = 122;
    static constexpr int kSample = 3023;
    static constexpr int kFirstSlotButton = 3024;
    static constexpr int kLastSlotButton = kFirstSlotButton + CColorPalette::kSlotCount - 1;

    // Where the slot buttons go, in pixels: two rows of 16, the second
    // this far below the first; each button this large, one column step
    // apart; the first column no further left than this.
    static constexpr int kRowStep = 30;
    static constexpr int kColumnStep = 25;
    static constexpr int kButtonWidth = 18;
    static constexpr int kButtonHeight = 17;
    static constexpr int kFirstColumn = 60;

    // The working palette starts as a copy of `palette`.
    CPPColor(const CColorPalette& palette, int captionResource);
    ~CPPColor() override;

    static const DialogTemplate& dialogTemplate3022();

    CColorPalette& colorPalette() { return m_palette; }
    const CColorPalette& colorPalette() const { return m_palette; }
    int selectedSlot() const { return m_selectedSlot; }
    CLBPPColor* roleList() const { return m_roleList; }
    CColorButton* slotButton(int slot) const;
    CColorSample* sample() const { return m_sample; }

    // Slot button pressed (3024 … 3055).
    void OnSlotButton(int command);
    // A track bar moved to `position`.
    void OnTrackBar(int barId, int position);
    // A channel edit was left.
    void OnEditLeft(int editId);
    // The colour dialog for a free slot: it becomes the selected slot and,
    // on OK, takes the chosen colour.
    void OnChooseSlotColor(int slot);
    // Use Color (103): the selected role's foreground or background (as
    // the radios say) becomes the selected slot.
    void OnUseColor();

protected:
    bool onInitDialog() override;
    // Takes a channel the user typed but has not left yet (OK by the Enter
    // key), so no typed value is lost.
    bool onApply() override;
    void paintEvent(QPaintEvent* event) override;
    const DispatchTable* dispatchTable() const override;

    // A free colour changed or a role got another slot: everything that
    // shows slots is repainted.
    void repaintColors();

private:
    struct Channel {
        int barId;
        int editId;
    };
    static constexpr std::array<Channel, 3> kChannels = {{{kRedBar, kRedEdit}, {kGreenBar, kGreenEdit}, {kBlueBar, kBlueEdit}}};

    void createSlotButtons();
    void createSample();
    void showChannels(int slot);
    // Sets the selected free slot from the three track bars.
    void takeColorFromBars();
    QSlider* bar(int id) const;
    CColorEdit* edit(int id) const;

    CColorPalette m_palette;
    int m_selectedSlot = 0;
    std::array<CColorButton*, CColorPalette::kSlotCount> m_buttons{};
    CColorSample* m_sample = nullptr;
    CLBPPColor* m_roleList = nullptr;
};

} // namespace quorliner
