#pragma once

// The file view pane of the results window, for now without its text: it
// takes the file it is given and the hit it is told to show, so that the
// window's selection logic is complete, and paints an empty pane. Loading,
// painting and the caret come with the view itself, which takes the same
// calls (`loadFile`, `forgetFile`, `WM_SHOW_HIT`, `textLoaded`) and reports
// through hooks of the same names.

#include "framework/CommandTarget.h"

#include <QFrame>

#include <functional>

namespace quorliner {

class CQvConfig;
class FoundFile;

struct ShowFileHooks {
    // Mark all (1174) and Copy (1171) follow whether a text is loaded.
    std::function<void(bool enabled)> textCommandsEnabled;
    // The text of `file` arrived or could not be read; the window may now
    // select the file's first hit.
    std::function<void(FoundFile& file, bool loaded)> loadFinished;
};

class CShowFile final : public CommandWidget<QFrame> {
public:
    explicit CShowFile(CQvConfig& config, QWidget* parent = nullptr);

    void setHooks(ShowFileHooks hooks) { m_hooks = std::move(hooks); }

    // Selecting a row of the file list: a file row is loaded (here: found
    // to have no text to show), a directory row or null clears the view.
    void loadFile(FoundFile* file);
    // Lets go of a record that is about to be deleted.
    void forgetFile(const FoundFile* file);
    bool textLoaded() const { return false; }

    // Takes the file view font of the configuration.
    void SetViewFont();

    // What the last `WM_SHOW_HIT` said: the file and the 1-based hit, -1
    // for none; and how many arrived.
    const FoundFile* shownFile() const { return m_file; }
    int shownHit() const { return m_hit; }
    int showHitCount() const { return m_showHitCount; }

protected:
    const DispatchTable* dispatchTable() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnShowHit(Message& message);

    CQvConfig& m_config;
    ShowFileHooks m_hooks;
    const FoundFile* m_file = nullptr;
    int m_hit = -1;
    int m_showHitCount = 0;
};

} // namespace quorliner
