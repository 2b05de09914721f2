#pragma once

#include <string>
#include <string_view>

namespace quorliner {

// Where the command-line search writes: a file descriptor in the program,
// a string in tests. Used by one thread at a time.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void write(std::string_view text) = 0;
    virtual void flush() {}
    // False once a write has failed (a closed pipe, a full disk).
    virtual bool ok() const { return true; }
};

// Buffered writes to a file descriptor; flushed when the buffer fills, on
// `flush` and at destruction.
class FdOutput final : public TextOutput {
public:
    explicit FdOutput(int fd) : m_fd(fd) {}
    ~FdOutput() override { flush(); }
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    void write(std::string_view text) override;
    void flush() override;
    bool ok() const override { return m_ok; }

private:
    void writeOut(std::string_view text);

    int m_fd;
    bool m_ok = true;
    std::string m_buffer;
};

class StringOutput final : public TextOutput {
public:
    void write(std::string_view text) override { m_text += text; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace quorliner
