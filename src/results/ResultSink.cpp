#include "results/ResultSink.h"

#include "framework/Message.h"
#include "results/ResultIds.h"
#include "search/FoundFile.h"

namespace quorliner {

ResultSink::ResultSink(CommandTarget& window)
    : m_window(window), m_handle(window.handle()), m_windowThread(std::this_thread::get_id())
{
}

void ResultSink::searchStatus(std::unique_ptr<std::string> text)
{
    m_handle.post(Message::owning(WM_SEARCH_STATUS, std::move(text)));
}

void ResultSink::searchFile(std::unique_ptr<FoundFile> record)
{
    m_handle.post(Message::owning(WM_SEARCH_FILE, std::move(record)));
}

void ResultSink::searchDone()
{
    if (std::this_thread::get_id() == m_windowThread) {
        m_window.sendMessage(Message(WM_SEARCH_DONE));
        return;
    }
    m_handle.post(Message(WM_SEARCH_DONE));
}

} // namespace quorliner
