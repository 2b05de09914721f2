#pragma once

// The value that carries a window message from sender to receiver. The
// numbers belong to the windows that handle them.

#include <cstdint>
#include <memory>
#include <utility>

namespace quorliner {

// The first message number the platform leaves to programs; the windows'
// own messages count from here.
inline constexpr int kFirstUserMessage = 0x400;

// A message number and its parameters. A payload is either owned (posted
// records and texts: whoever holds the message owns them, so a message that
// is never handled frees them) or borrowed (a synchronous send hands over a
// pointer the sender keeps). Move-only; built on any thread.
class Message {
public:
    explicit Message(int number, std::intptr_t param = 0) : m_number(number), m_param(param) {}

    template <class T>
    static Message owning(int number, std::unique_ptr<T> payload, std::intptr_t param = 0)
    {
        Message message(number, param);
        if (payload)
            message.m_payload = std::make_unique<Owned<T>>(std::move(payload));
        return message;
    }

    template <class T>
    static Message borrowing(int number, T* object, std::intptr_t param = 0)
    {
        Message message(number, param);
        if (object != nullptr)
            message.m_payload = std::make_unique<Borrowed<T>>(object);
        return message;
    }

    Message(Message&&) noexcept = default;
    Message& operator=(Message&&) noexcept = default;

    int number() const { return m_number; }
    std::intptr_t param() const { return m_param; }
    bool hasPayload() const { return m_payload != nullptr; }

    // The payload if it is a T (owned or borrowed); null otherwise.
    template <class T>
    T* payload() const
    {
        if (auto* owned = dynamic_cast<Owned<T>*>(m_payload.get()))
            return owned->value.get();
        if (auto* borrowed = dynamic_cast<Borrowed<T>*>(m_payload.get()))
            return borrowed->value;
        return nullptr;
    }

    // Takes an owned T out of the message; null when it holds none (a
    // borrowed payload stays with its sender).
    template <class T>
    std::unique_ptr<T> takePayload()
    {
        auto* owned = dynamic_cast<Owned<T>*>(m_payload.get());
        if (owned == nullptr)
            return nullptr;
        std::unique_ptr<T> value = std::move(owned->value);
        m_payload.reset();
        return value;
    }

    // What a synchronous send gives back to its sender.
    std::intptr_t result() const { return m_result; }
    void setResult(std::intptr_t result) { m_result = result; }

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct Owned final : Holder {
        explicit Owned(std::unique_ptr<T> v) : value(std::move(v)) {}
        std::unique_ptr<T> value;
    };
    template <class T>
    struct Borrowed final : Holder {
        explicit Borrowed(T* v) : value(v) {}
        T* value;
    };

    int m_number;
    std::intptr_t m_param;
    std::intptr_t m_result = 0;
    std::unique_ptr<Holder> m_payload;
};

} // namespace quorliner
