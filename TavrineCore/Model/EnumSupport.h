#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace tavrine {

// Plain enumerations with a text raw value.
//
// Each such enumeration specialises RawValues<E> next to its declaration with a table of its
// cases in declaration order, each with its raw value:
//
//     template <> struct RawValues<RetryReason> {
//         static constexpr std::array table{
//             std::pair{RetryReason::offline, std::u16string_view(u"offline")}, ...};
//     };
//
// and then gets rawValue(), fromRawValue<E>() and allCases<E>() from here. The table is the
// single source of the case order and of the raw texts, which the stored form relies on.
template <typename E>
struct RawValues;

template <typename E>
concept HasRawValues = requires
{
    RawValues<E>::table;
};

template <HasRawValues E>
[[nodiscard]] QString rawValue(E value)
{
    for (const auto &[c, text] : RawValues<E>::table) {
        if (c == value)
            return QString::fromUtf16(text.data(), qsizetype(text.size()));
    }
    return {};
}

// Exact, case-sensitive match against the raw values; absent for any other text.
template <HasRawValues E>
[[nodiscard]] std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &[c, raw] : RawValues<E>::table) {
        if (text == QStringView(raw.data(), qsizetype(raw.size())))
            return c;
    }
    return std::nullopt;
}

// Every case, in declaration order.
template <HasRawValues E>
[[nodiscard]] constexpr auto allCases()
{
    std::array<E, RawValues<E>::table.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = RawValues<E>::table[i].first;
    return cases;
}

// Enumerations whose cases carry values.
//
// Such a type holds a std::variant of one small struct per case, declared inside the type in
// declaration order, and a constructor from any one case, so that a case converts to its
// enumeration where one is expected:
//
//     r.title = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")};
//     if (const auto *p = r.title.as<TitleState::Provided>()) use(p->text);
//     if (r.transcription.is<TranscriptionState::Done>()) ...
//
// CaseAccess adds is<C>() and as<C>(); `value` stays public for std::visit.
template <typename C, typename Variant>
struct IsCaseOf;
template <typename C, typename... Cases>
struct IsCaseOf<C, std::variant<Cases...>> : std::bool_constant<(std::same_as<C, Cases> || ...)> {
};

template <typename C, typename Variant>
concept CaseOf = IsCaseOf<std::remove_cvref_t<C>, Variant>::value;

template <typename Self>
struct CaseAccess {
    template <typename C>
    [[nodiscard]] bool is() const
    {
        return std::holds_alternative<C>(static_cast<const Self &>(*this).value);
    }

    // The case's values, or null when the value is another case.
    template <typename C>
    [[nodiscard]] const C *as() const
    {
        return std::get_if<C>(&static_cast<const Self &>(*this).value);
    }

    bool operator==(const CaseAccess &) const = default;
};

} // namespace tavrine
