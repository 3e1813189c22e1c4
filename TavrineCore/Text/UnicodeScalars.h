#pragma once

#include <QString>
#include <QStringView>

#include <string>

// Helpers for rules that are defined over Unicode scalars rather than UTF-16 code units.
//
// QString may hold an unpaired surrogate. The helpers keep such a unit as a code point of its
// own (general category Cs), so that a rule can refuse it instead of silently losing it.
namespace tavrine::unicode {

// Number of code points; a surrogate pair counts once, an unpaired surrogate once.
[[nodiscard]] qsizetype scalarCount(QStringView text);

// The code points of the text, unpaired surrogates included as themselves.
[[nodiscard]] std::u32string toScalars(QStringView text);

// Inverse of toScalars().
[[nodiscard]] QString fromScalars(std::u32string_view scalars);

// The text with every unpaired surrogate replaced by U+FFFD, so that it can be written as
// UTF-8 and read back unchanged. Text from outside (a server's answer) goes through this
// before the engine keeps it.
[[nodiscard]] QString withoutUnpairedSurrogates(QString text);

// The Unicode White_Space property.
[[nodiscard]] bool isWhiteSpace(char32_t c);

// The white-space-and-newline set used to trim transcripts: general category Z, the controls
// U+0009 to U+000D and NEL.
[[nodiscard]] bool isWhiteSpaceOrNewline(char32_t c);

// The text without leading and trailing code points of isWhiteSpaceOrNewline().
[[nodiscard]] QString trimmedWhiteSpaceAndNewlines(QStringView text);

} // namespace tavrine::unicode
