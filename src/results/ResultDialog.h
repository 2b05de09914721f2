#pragma once

// The results window: one search, run by a worker of its own, shown in the
// file list (left), the hit list (top right) and the file view (bottom
// right), with a row of icon buttons on top and a three-pane status bar.
// Its host (the search dialog) creates it for a prepared request and keeps
// it in its registry; the window owns the request and every record it
// receives.

#include "framework/Dialog.h"
#include "results/ResultSink.h"
#include "results/ResultWindow.h"

#include <QRect>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorliner {

class CIconButton;
class CListFiles;
class CListText;
class ResultHost;
class CShowText;
class DragBars;
class FoundFile;
class SearchRequest;
class SearchWorker;
class StatusPanes;

class CResultDialog final : public Dialog, public ResultWindow {
public:
    enum class SizeType { Restored, Minimized, Maximized };

    static constexpr int kMinimumWidth = 300;
    static constexpr int kMinimumHeight = 200;

    // A window of `host` (the host's window is its Qt parent) for a prepared
    // request; nothing is made until `createResultWindow`.
    CResultDialog(ResultHost& host, std::unique_ptr<SearchRequest> request);
    ~CResultDialog() override;

    // What the host is given to make results windows.
    static ResultWindowFactory factory();

    // ResultWindow.
    QWidget* resultWidget() override { return this; }
    const SearchRequest& request() const override { return *m_request; }
    void createResultWindow() override;
    // The abort button; also the first step of closing a running search.
    void stopSearch() override;
    void closeResultWindow() override;
    void UpdateWindowButtons(bool withTips) override;
    void ApplySettings() override;

    // Panes 1 and 2: "Row" and "Column" with the 0-based line and column
    // shown from 1, right-aligned in 8 characters.
    void ShowCaretPosition(std::int64_t column, std::int64_t line);
    // Places the children for the client size; keeps the caption while the
    // window is minimized.
    void LayoutPanes(SizeType type, int width, int height);

    CListFiles& fileList() const { return *m_fileList; }
    CListText& hitList() const { return *m_hitList; }
    CShowText& fileView() const { return *m_fileView; }
    StatusPanes& statusBar() const { return *m_statusBar; }
    CIconButton* button(int id) const;

    int verticalSplitter() const { return m_verticalSplitter; }
    int horizontalSplitter() const { return m_horizontalSplitter; }
    bool fileViewMaximized() const { return m_fileViewMaximized; }
    int textHeight() const { return m_textHeight; }
    bool searchRunning() const;
    bool firstFileSeen() const { return m_firstFileSeen; }
    // This window's registry position; 0 when it is not registered.
    int position() const;
    bool dragging() const { return m_draggingVertical || m_draggingHorizontal; }
    QRect verticalBar() const { return m_verticalBar; }
    QRect horizontalBar() const { return m_horizontalBar; }

    // Handles every notification that has arrived but is not shown yet.
    void flushNotifications();

protected:
    const DispatchTable* dispatchTable() const override;
    bool onInitDialog() override;
    void onOk() override {}
    void onCancel() override;

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnSearchStatus(Message& message);
    void OnSearchFile(Message& message);
    void OnSearchDone(Message& message);
    void OnSave();
    void OnPrint();
    // Save and Print: the output dialog over the rows as the list shows them.
    void runOutput(bool toPrinter);
    void OnCopy();
    void OnCopyKey();
    void OnMarkAll();
    void OnAbort() { stopSearch(); }
    void OnMaximize();
    void OnWindowButton(int command);
    void OnNextWindow();

    void createButtons();
    void createPanes();
    // Names for assistive technology and the order of Tab.
    void nameParts();
    // Opens at the stored rectangle, or cascaded from it past the windows
    // already open, on the screen and clear of the search dialog.
    void placeWindow();
    void startSearch();
    using Clock = std::chrono::steady_clock;

    // Sets the timer for the next batch: at once for a backlog and after
    // the search, else once the pause after the last batch is over.
    void scheduleFlush(bool backlog = false);
    // Takes the records the search has handed over so far.
    void takeFoundRecords();
    // A turn of the timer: a batch of the records and of dates to make
    // anew, the status text once the records are all in.
    void flushSome();
    // Adds records until they are all in or the deadline has passed.
    void addPendingRecords(Clock::time_point deadline);
    // Makes the date texts of records found before a change of the date
    // format anew until the deadline; true while some are left.
    bool redateSome(Clock::time_point deadline);
    void showPendingStatus();
    void showStatusText(const std::string& text);
    void removePlaceholder();
    void onFileSelected(int row);
    void onHitSelected(int row);
    void onFileLoaded(FoundFile& file);
    void scanShownFileForComments();
    void setFileViewHooks();
    void showLoadStatus(const std::string& pane1, const std::string& pane2);
    void openColorOptions(int role);
    // The record a row of the file list or the hit list (by control number)
    // opens; null for the placeholder and outside the rows.
    const FoundFile* rowFile(int list, int row) const;
    bool canOpenRow(int list, int command, int row) const;
    void openRow(int list, int command, int row);
    void enableButton(int id, bool enable);
    void bringToFront(QWidget* window);
    void teardown();

    int snapHorizontal(int y) const;
    int clampVertical(int x) const;
    SizeType currentSizeType() const;

    ResultHost& m_host;
    std::unique_ptr<SearchRequest> m_request;
    CListFiles* m_fileList = nullptr;
    CListText* m_hitList = nullptr;
    CShowText* m_fileView = nullptr;
    StatusPanes* m_statusBar = nullptr;
    DragBars* m_dragBars = nullptr;
    std::array<CIconButton*, 6> m_toolButtons{};
    std::array<CIconButton*, 9> m_windowButtons{};
    int m_textHeight = 0;
    QString m_savedCaption;
    bool m_captionSaved = false;
    int m_verticalSplitter = 0;
    int m_horizontalSplitter = 0;
    bool m_draggingVertical = false;
    bool m_draggingHorizontal = false;
    bool m_fileViewMaximized = false;
    QRect m_verticalBar;
    QRect m_horizontalBar;
    bool m_firstFileSeen = false;
    // What the search found so far; shown with its last status text.
    std::int64_t m_foundFiles = 0;
    std::int64_t m_foundHits = 0;
    bool m_searchEnded = false;

    // Every record received, in arrival order, and the placeholder row.
    std::vector<std::unique_ptr<FoundFile>> m_records;
    std::unique_ptr<FoundFile> m_placeholder;
    // Arrived, not yet shown: shown together in batches.
    std::vector<std::unique_ptr<FoundFile>> m_pendingRecords;
    std::unique_ptr<std::string> m_pendingStatus;
    QTimer m_flushTimer;
    Clock::time_point m_lastBatch{};
    // The records of `m_records` followed by `m_pendingRecords` below
    // `m_redateEnd` take the date format `m_redateFormat`; those below
    // `m_redated` have it.
    std::size_t m_redated = 0;
    std::size_t m_redateEnd = 0;
    int m_redateFormat = 0;

    ResultSink m_sink;
    // Declared last: destroyed (and so stopped) before the request and the
    // sink it uses.
    std::unique_ptr<SearchWorker> m_worker;
    bool m_tornDown = false;
    // Where the cascade put a window off the stored rectangle; it stores
    // its rectangle only once the user has moved or resized it.
    std::optional<QRect> m_cascadedPlace;
};

} // namespace quorliner
