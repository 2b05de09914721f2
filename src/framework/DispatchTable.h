#pragma once

// Command and message dispatch tables. Every window class keeps one table
// from command numbers (buttons, menu items and accelerator keys share them)
// and message numbers to its member handlers.

#include "framework/Message.h"

#include <functional>
#include <vector>

namespace quorliner {

class CommandTarget;

// The type-erased table; windows build theirs with `CommandMap<Owner>`.
class DispatchTable {
public:
    // `base` is the table of the base class: entries not found here are
    // looked up there.
    explicit DispatchTable(const DispatchTable* base = nullptr) : m_base(base) {}

    bool dispatchCommand(CommandTarget& target, int command) const;
    bool dispatchMessage(CommandTarget& target, Message& message) const;
    bool handlesCommand(int command) const;
    bool handlesMessage(int number) const;

protected:
    using CommandCall = std::function<void(CommandTarget&, int)>;
    using MessageCall = std::function<void(CommandTarget&, Message&)>;

    void addCommands(int first, int last, CommandCall call);
    void addMessage(int number, MessageCall call);

private:
    struct CommandEntry {
        int first;
        int last;
        CommandCall call;
    };
    struct MessageEntry {
        int number;
        MessageCall call;
    };

    const CommandEntry* findCommand(int command) const;
    const MessageEntry* findMessage(int number) const;

    const DispatchTable* m_base;
    std::vector<CommandEntry> m_commands;
    std::vector<MessageEntry> m_messages;
};

// Built once per window class, typically as a function-local static; a
// window class derived from another one with a table passes that table as
// the base:
//
//   const DispatchTable* CMyDialog::dispatchTable() const
//   {
//       static const auto table = CommandMap<CMyDialog>()
//           .command(116, &CMyDialog::OnStart)
//           .commandRange(1201, 1209, &CMyDialog::OnWindowButton)
//           .message(kDoneMessage, &CMyDialog::OnDone);
//       return &table;
//   }
template <class Owner>
class CommandMap : public DispatchTable {
public:
    explicit CommandMap(const DispatchTable* base = nullptr) : DispatchTable(base) {}

    CommandMap& command(int command, void (Owner::*handler)())
    {
        addCommands(command, command, [handler](CommandTarget& target, int) { (static_cast<Owner&>(target).*handler)(); });
        return *this;
    }
    // The handler gets the command number (window buttons 1201 … 1209).
    CommandMap& commandRange(int first, int last, void (Owner::*handler)(int))
    {
        addCommands(first, last,
                    [handler](CommandTarget& target, int command) { (static_cast<Owner&>(target).*handler)(command); });
        return *this;
    }
    CommandMap& message(int number, void (Owner::*handler)(Message&))
    {
        addMessage(number,
                   [handler](CommandTarget& target, Message& message) { (static_cast<Owner&>(target).*handler)(message); });
        return *this;
    }
};

} // namespace quorliner
