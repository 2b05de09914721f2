#include "results/ResultSink.h"

#include "framework/Message.h"
#include "results/ResultIds.h"
#include "search/FoundFile.h"

#include <utility>

namespace quorliner {

ResultSink::ResultSink(CommandTarget& window)
    : m_window(window), m_handle(window.handle()), m_windowThread(std::this_thread::get_id())
{
}

void ResultSink::searchStatus(std::unique_ptr<std::string> text)
{
    if (text == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(m_statusMutex);
    // The last text of a search follows its done, which it must not pass.
    if (m_statusOnItsWay != nullptr && !m_doneSeen) {
        *m_statusOnItsWay = std::move(*text);
        return;
    }
    m_statusOnItsWay = text.get();
    m_handle.post(Message::owning(WM_SEARCH_STATUS, std::move(text)));
}

void ResultSink::statusArrived(const std::string* text)
{
    const std::lock_guard<std::mutex> lock(m_statusMutex);
    if (m_statusOnItsWay == text)
        m_statusOnItsWay = nullptr;
}

void ResultSink::searchFile(std::unique_ptr<FoundFile> record)
{
    {
        const std::lock_guard<std::mutex> lock(m_recordsMutex);
        m_records.push_back(std::move(record));
        if (m_recordsTold)
            return;
        m_recordsTold = true;
    }
    m_handle.post(Message(WM_SEARCH_FILE));
}

std::vector<std::unique_ptr<FoundFile>> ResultSink::takeRecords()
{
    const std::lock_guard<std::mutex> lock(m_recordsMutex);
    m_recordsTold = false;
    return std::exchange(m_records, {});
}

void ResultSink::searchDone()
{
    {
        const std::lock_guard<std::mutex> lock(m_statusMutex);
        m_doneSeen = true;
        m_statusOnItsWay = nullptr;
    }
    if (std::this_thread::get_id() == m_windowThread) {
        m_window.sendMessage(Message(WM_SEARCH_DONE));
        return;
    }
    m_handle.post(Message(WM_SEARCH_DONE));
}

} // namespace quorliner
