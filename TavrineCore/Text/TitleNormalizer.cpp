#include "Text/TitleNormalizer.h"

#include "Text/UnicodeScalars.h"

#include <QtGlobal>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <optional>
#include <string>

namespace tavrine {

namespace {

bool isZeroWidthInvisible(char32_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
}

// White_Space plus the information separators U+001C to U+001F, which separate words too.
bool isTitleWhiteSpace(char32_t c)
{
    return unicode::isWhiteSpace(c) || (c >= 0x1C && c <= 0x1F);
}

// Control, format, surrogate, private use or unassigned.
bool isOtherCategory(char32_t c)
{
    constexpr uint32_t other = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & other) != 0;
}

bool isWordCharacter(char32_t c)
{
    constexpr uint32_t word = U_GC_L_MASK | U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK;
    const auto code = static_cast<UChar32>(c);
    return c == U'_' || (U_GET_GC_MASK(code) & word) != 0 || u_getIntPropertyValue(code, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isMarkerDash(char32_t c)
{
    return c == 0x2013 || c == 0x2014 || c == U'-';
}

// Whether the title's scalar stands for the marker's lower-case letter: the letter itself, any
// scalar whose full lower-case mapping is exactly that letter, and for "i" also the dotted
// capital and the dotless small i.
bool matchesMarkerLetter(char32_t t, char16_t letter)
{
    if (letter == u'i' && (t == 0x130 || t == 0x131))
        return true;
    if (t == letter)
        return true;
    UChar source[2];
    int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source, sourceLength, static_cast<UChar32>(t));
    UChar lower[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(lower, 8, source, sourceLength, "", &status);
    return U_SUCCESS(status) && length == 1 && lower[0] == letter;
}

// Where " - tavrine" begins: plain spaces, one dash, optional plain spaces, the marker word in
// any case, then the end or a character that cannot continue a word. The first occurrence wins.
std::optional<size_t> suffixStart(const std::u32string &title)
{
    constexpr std::u16string_view marker = u"tavrine";
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] != U' ')
            continue;
        size_t j = i;
        while (j < title.size() && title[j] == U' ')
            ++j;
        if (j >= title.size() || !isMarkerDash(title[j]))
            continue;
        ++j;
        while (j < title.size() && title[j] == U' ')
            ++j;
        if (title.size() - j < marker.size())
            continue;
        bool word = true;
        for (size_t m = 0; m < marker.size() && word; ++m)
            word = matchesMarkerLetter(title[j + m], marker[m]);
        if (!word)
            continue;
        j += marker.size();
        if (j == title.size() || !isWordCharacter(title[j]))
            return i;
    }
    return std::nullopt;
}

bool isTitleTrimmable(char32_t c)
{
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Full, locale-independent upper-case mapping; it can lengthen the text (ß becomes SS).
QString upperCased(const std::u32string &scalars)
{
    const QString text = unicode::fromScalars(scalars);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const auto sourceLength = static_cast<int32_t>(text.size());
    QString upper(text.size() + 16, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strToUpper(reinterpret_cast<UChar *>(upper.data()), static_cast<int32_t>(upper.size()), source,
                                  sourceLength, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        upper.resize(length);
        status = U_ZERO_ERROR;
        length = u_strToUpper(reinterpret_cast<UChar *>(upper.data()), length, source, sourceLength, "", &status);
    }
    if (U_FAILURE(status))
        qFatal("upper-casing a title failed: %s", u_errorName(status));
    upper.truncate(length);
    return upper;
}

} // namespace

Result<QString, TitleError> normalizeHeading(const QString &typed)
{
    std::u32string scalars = unicode::toScalars(typed.normalized(QString::NormalizationForm_C));
    std::erase_if(scalars, isZeroWidthInvisible);

    std::u32string folded;
    folded.reserve(scalars.size());
    bool pendingSpace = false;
    for (const char32_t c : scalars) {
        if (isTitleWhiteSpace(c)) {
            pendingSpace = !folded.empty();
            continue;
        }
        if (pendingSpace)
            folded.push_back(U' ');
        pendingSpace = false;
        folded.push_back(c);
    }

    if (folded.empty())
        return failure(TitleError::empty);
    if (std::any_of(folded.begin(), folded.end(), isOtherCategory))
        return failure(TitleError::invalidCharacters);

    if (const std::optional<size_t> start = suffixStart(folded))
        folded.resize(*start);

    const auto first = std::find_if_not(folded.begin(), folded.end(), isTitleTrimmable);
    const auto last = std::find_if_not(folded.rbegin(), folded.rend(), isTitleTrimmable).base();
    const std::u32string trimmed = first < last ? std::u32string(first, last) : std::u32string();

    QString upper = upperCased(trimmed);
    if (unicode::scalarCount(upper) > maximumTitleScalars)
        return failure(TitleError::tooLong);
    return upper;
}

} // namespace tavrine
