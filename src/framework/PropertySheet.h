#pragma once

// Property sheets: a modal dialog with tabbed pages and OK, Cancel, Apply
// and Help buttons. A page makes its controls when it is first shown, so a
// page the user never opened is never applied.

#include "framework/CommandTarget.h"
#include "framework/Dialog.h"

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QTabWidget;

namespace quorliner {

class PropertySheet;

class PropertyPage : public CommandWidget<QWidget> {
public:
    explicit PropertyPage(const DialogTemplate* dialogTemplate = nullptr);
    ~PropertyPage() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

    // Makes the controls and runs `onInitDialog`, once.
    void ensureCreated();
    bool isCreated() const { return m_created; }

    // A changed page enables the sheet's Apply button.
    void setModified(bool modified = true);
    bool isModified() const { return m_modified; }

    PropertySheet* sheet() const { return m_sheet; }
    const DialogTemplate* dialogTemplate() const { return m_template; }

    // A page from a template is as large as the template says also before
    // it is made, so the sheet fits its largest page from the start.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Copy the controls into the data; false keeps the sheet open.
    virtual bool onApply() { return true; }
    virtual void onCancel() {}

protected:
    virtual bool onInitDialog() { return true; }

private:
    friend class PropertySheet;

    const DialogTemplate* m_template;
    PropertySheet* m_sheet = nullptr;
    QString m_caption;
    bool m_created = false;
    bool m_modified = false;
};

class PropertySheet : public Dialog {
public:
    // The numbers of the sheet's buttons.
    static constexpr int kApplyCommand = 12321;
    static constexpr int kHelpButton = 9;

    PropertySheet(const QString& caption, QWidget* parent, int startPage = 0);
    ~PropertySheet() override;

    // The sheet shows the page (it becomes the page's Qt parent); the
    // caller keeps ownership, pages may be members of the derived sheet.
    void addPage(PropertyPage* page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* page(int index) const;
    int activeIndex() const;
    void setActivePage(int index);
    void setPageCaption(PropertyPage* page, const QString& caption);

    void setHelpButtonShown(bool shown);
    // Apply is enabled exactly while some page is marked modified.
    void updateApplyButton();

protected:
    bool onInitDialog() override;
    // OK applies every page that was created (a page refusing keeps the
    // sheet open), then ends with 1; Cancel ends with 2.
    void onOk() override;
    void onCancel() override;
    // Apply (12321): every created page applies itself and loses its mark.
    virtual void onApplyNow();
    bool onUnhandledCommand(int command) override;

private:
    friend class PropertyPage;
    void showPage(int index);
    void forgetPage(PropertyPage* page);

    QTabWidget* m_tabs;
    QPushButton* m_applyButton;
    QPushButton* m_helpButton;
    std::vector<PropertyPage*> m_pages;
    int m_startPage;
};

} // namespace quorliner
