#include "framework/DispatchTable.h"

#include <cassert>

namespace quorliner {

bool DispatchTable::dispatchCommand(CommandTarget& target, int command) const
{
    for (const DispatchTable* table = this; table != nullptr; table = table->m_base) {
        if (const CommandEntry* entry = table->findCommand(command)) {
            entry->call(target, command);
            return true;
        }
    }
    return false;
}

bool DispatchTable::dispatchMessage(CommandTarget& target, Message& message) const
{
    for (const DispatchTable* table = this; table != nullptr; table = table->m_base) {
        if (const MessageEntry* entry = table->findMessage(message.number())) {
            entry->call(target, message);
            return true;
        }
    }
    return false;
}

bool DispatchTable::handlesCommand(int command) const
{
    for (const DispatchTable* table = this; table != nullptr; table = table->m_base) {
        if (table->findCommand(command) != nullptr)
            return true;
    }
    return false;
}

bool DispatchTable::handlesMessage(int number) const
{
    for (const DispatchTable* table = this; table != nullptr; table = table->m_base) {
        if (table->findMessage(number) != nullptr)
            return true;
    }
    return false;
}

void DispatchTable::addCommands(int first, int last, CommandCall call)
{
    assert(first <= last && "a command range runs upwards");
    m_commands.push_back({first, last, std::move(call)});
}

void DispatchTable::addMessage(int number, MessageCall call)
{
    m_messages.push_back({number, std::move(call)});
}

const DispatchTable::CommandEntry* DispatchTable::findCommand(int command) const
{
    for (const CommandEntry& entry : m_commands) {
        if (command >= entry.first && command <= entry.last)
            return &entry;
    }
    return nullptr;
}

const DispatchTable::MessageEntry* DispatchTable::findMessage(int number) const
{
    for (const MessageEntry& entry : m_messages) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

} // namespace quorliner
