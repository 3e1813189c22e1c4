#include "Text/SubtitleCreditFilter.h"

#include "Text/UnicodeScalars.h"

#include <QtGlobal>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace tavrine::SubtitleCreditFilter {

namespace {

// A capitalised name: one upper-case letter, then letters, apostrophes (straight or curly) or
// hyphens.
#define TAVRINE_CREDIT_NAME u"\\p{Lu}[\\p{L}'\u2019-]+"

// Compiled without flags: case-sensitive, and ICU's \s takes every Unicode space (no-break
// space included) as well as tab and line feed. The community's domain is written as the
// recogniser writes it ("Legendas pela comunidade Amara.org"); matching is case-sensitive, so
// the capital A matters.
constexpr std::array<const char16_t *, 3> expressions = {
    u"Legendas?\\s+(?:pela|pelo|por)\\s+(?:a\\s+)?comunidade\\s+(?:do\\s+)?Amara\\.org[.!]?",
    u"Legendas?\\s+(?:por|pela|pelo)\\s+" TAVRINE_CREDIT_NAME u"(?:\\s+" TAVRINE_CREDIT_NAME u"){1,3}[.!]?",
    u"Legenda\\s+" TAVRINE_CREDIT_NAME u"\\s+" TAVRINE_CREDIT_NAME u"[.!]?",
};

#undef TAVRINE_CREDIT_NAME

using Patterns = std::array<std::unique_ptr<icu::RegexPattern>, expressions.size()>;

// Compiled once; a RegexPattern is immutable and may create matchers from any thread.
const Patterns &patterns()
{
    static const Patterns compiled = [] {
        Patterns result;
        for (size_t i = 0; i < expressions.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            UParseError parseError{};
            result[i].reset(icu::RegexPattern::compile(icu::UnicodeString(expressions[i]), 0, parseError, status));
            if (U_FAILURE(status))
                qFatal("subtitle-credit expression %zu does not compile: %s", i, u_errorName(status));
        }
        return result;
    }();
    return compiled;
}

using Range = std::pair<qsizetype, qsizetype>; // [start, end) in UTF-16 units

std::vector<Range> findAll(const icu::RegexPattern &pattern, const QString &text)
{
    // A read-only alias: the matcher reads the QString's own buffer.
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status))
        qFatal("cannot create a subtitle-credit matcher: %s", u_errorName(status));
    std::vector<Range> ranges;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status) || start < 0 || end <= start || end > text.size())
            continue;
        ranges.emplace_back(start, end);
    }
    return ranges;
}

QString foldedSpaceRuns(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i] == u' ' && i > 0 && text[i - 1] == u' '))
            folded.append(text[i]);
    }
    return folded;
}

} // namespace

Cleaned clean(const QString &text)
{
    QString working = text;
    QStringList removed;
    for (const auto &pattern : patterns()) {
        const std::vector<Range> matches = findAll(*pattern, working);
        if (matches.empty())
            continue;
        // One forward pass does what cutting the matches from the last to the first would do,
        // without moving the tail of the text once per match.
        QStringList group;
        QString rest;
        rest.reserve(working.size());
        qsizetype copied = 0;
        for (const auto &[start, end] : matches) {
            rest.append(QStringView(working).sliced(copied, start - copied));
            group.append(working.sliced(start, end - start));
            copied = end;
        }
        rest.append(QStringView(working).sliced(copied));
        working = std::move(rest);
        removed = group + removed;
    }
    if (removed.isEmpty())
        return {text, {}};
    return {unicode::trimmedWhiteSpaceAndNewlines(foldedSpaceRuns(working)), removed};
}

} // namespace tavrine::SubtitleCreditFilter
