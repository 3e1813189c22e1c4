#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace tavrine {

// The error side of a Result, kept apart so that Result<T, E> works even when T and E are
// the same type.
template <typename E>
struct Failure {
    E error;
};

template <typename E>
[[nodiscard]] Failure<std::decay_t<E>> failure(E &&error)
{
    return {std::forward<E>(error)};
}

// A value or a typed error. Errors are values in this code base: nothing throws across
// module boundaries.
template <typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure<E> f) : m_state(std::in_place_index<1>, std::move(f.error)) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T &value() const & { return std::get<0>(m_state); }
    [[nodiscard]] T &value() & { return std::get<0>(m_state); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(m_state)); }
    [[nodiscard]] const E &error() const { return std::get<1>(m_state); }

    bool operator==(const Result &) const = default;

private:
    std::variant<T, E> m_state;
};

// A command that either succeeds with nothing to report or fails with a typed error.
template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Failure<E> f) : m_error(std::move(f.error)) {}

    [[nodiscard]] bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const E &error() const { return *m_error; }

    bool operator==(const Result &) const = default;

private:
    std::optional<E> m_error;
};

} // namespace tavrine
