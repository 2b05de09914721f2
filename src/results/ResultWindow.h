#pragma once

// What the search dialog needs of a results window. The results window
// class implements it; the search dialog keeps its open windows through it
// and never depends on the results window's own headers.

#include <functional>
#include <memory>

class QWidget;

namespace quorliner {

class ResultHost;
class SearchRequest;

class ResultWindow {
public:
    virtual ~ResultWindow() = default;

    // The top-level window, for activation and window order.
    virtual QWidget* resultWidget() = 0;
    // The request the window owns.
    virtual const SearchRequest& request() const = 0;

    // Makes the modeless window (its children, its search) and shows it; the
    // search dialog has already registered it.
    virtual void createResultWindow() = 0;
    // Sets the abort flag and waits for the worker's end.
    virtual void stopSearch() = 0;
    // Destroys the window now: by the time this returns it has left the
    // registry (its destructor unregisters it).
    virtual void closeResultWindow() = 0;

    // The nine window buttons show the registry's titles (as tool tips when
    // asked) and active flags.
    virtual void UpdateWindowButtons(bool withTips) = 0;
    // Takes over changed fonts and repaints.
    virtual void ApplySettings() = 0;
};

// Makes the results window for a prepared request, as a child window of the
// host's window; null when none can be made (the request is then dropped).
// The window must not be shown yet: the host registers it, then creates it.
using ResultWindowFactory = std::function<ResultWindow*(ResultHost& host, std::unique_ptr<SearchRequest> request)>;

} // namespace quorliner
