// A C++ header-like sample.
#pragma once
#include <memory>
#include <string>

namespace demo {

template <typename T>
class Holder final {
public:
    explicit Holder(std::unique_ptr<T> value) noexcept : m_value(std::move(value)) {}
    const T* get() const { return m_value.get(); }
    virtual ~Holder() = default;

private:
    std::unique_ptr<T> m_value; /* owned */
};

constexpr auto kName = u8"holder";
inline bool isEmpty(const std::string& s) { return s.empty() && s.size() == 0; }

} // namespace demo
