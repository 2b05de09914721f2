#pragma once

// Language-aware dialogs and pages: when the window is initialised, every
// row of its language group replaces the text of the control it names, item
// 20 the window's caption.

#include "framework/Dialog.h"
#include "framework/PropertySheet.h"

class QWidget;

namespace quorliner {

// The rows of `group` in table order, applied to `window`'s controls (and
// item 20 to `captionOf`, the window whose title it is). A row naming no
// control changes nothing; of two rows for one control the later one wins.
void applyLanguageGroup(QWidget* window, QWidget* captionOf, int group);

class CDlgLanguage : public Dialog {
public:
    // Group 0; the derived class sets its group before the window is made.
    explicit CDlgLanguage(QWidget* parent = nullptr) : Dialog(parent) {}
    // The group is the template's number.
    CDlgLanguage(const DialogTemplate* dialogTemplate, QWidget* parent)
        : Dialog(dialogTemplate, parent), m_group(dialogTemplate != nullptr ? dialogTemplate->number : 0)
    {
    }

    int group() const { return m_group; }
    void setGroup(int group) { m_group = group; }

    bool ApplyLanguageTexts();

protected:
    // Applies the texts first; a derived class calls this before it fills
    // its controls with data.
    bool onInitDialog() override { return ApplyLanguageTexts(); }

private:
    int m_group = 0;
};

class CPPLanguage : public PropertyPage {
public:
    // `captionResource` is the number of the tab caption's text, 0 for the
    // template's own caption; the page's group is the template's number.
    CPPLanguage(const DialogTemplate* dialogTemplate, int captionResource)
        : PropertyPage(dialogTemplate), m_group(dialogTemplate != nullptr ? dialogTemplate->number : 0),
          m_captionResource(captionResource)
    {
    }
    CPPLanguage(int group, int captionResource) : m_group(group), m_captionResource(captionResource) {}

    int group() const { return m_group; }
    int captionResource() const { return m_captionResource; }
    // Set once the texts have been applied, when the page was first shown.
    bool initialised() const { return m_initialised; }

    bool ApplyLanguageTexts();

protected:
    bool onInitDialog() override { return ApplyLanguageTexts(); }

private:
    int m_group;
    int m_captionResource;
    bool m_initialised = false;
};

} // namespace quorliner
