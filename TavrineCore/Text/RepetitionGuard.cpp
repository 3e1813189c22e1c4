/*
 * Finds runs of a repeated phrase in a transcript and keeps only the first copy. tokenize() splits
 * the text into words by ICU grapheme clusters and gives each word an interned key from KeyTable.
 * loopAt() looks for the shortest phrase repeated at a token index, and collapse() walks the
 * tokens, copying unrepeated ones as written and replacing each run by its first copy. Offsets are
 * UTF-16 indices into the input throughout, so the output is cut from the original text, not
 * rebuilt from keys.
 */
#include "Text/RepetitionGuard.h"

#include "Text/UnicodeScalars.h"

#include <QHash>
#include <QtGlobal>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <optional>
#include <vector>

namespace tavrine::RepetitionGuard {

namespace {

// One word with the white space after it, as UTF-16 offsets into the input. The comparison
// key is interned: equal keys have equal numbers.
struct Token {
    // wordStart to wordEnd is the word; wordEnd to trailingEnd is the white space after it, which
    // is empty for the last token when the text ends in a word.
    qsizetype wordStart = 0;
    qsizetype wordEnd = 0;
    qsizetype trailingEnd = 0;
    // Two tokens match when KeyTable folds their words to the same key; a word with no letter,
    // mark or number, such as "...", folds to the empty key, so all such words match each other.
    int key = 0;
};

struct Tokens {
    // End of the white space before the first word: zero when the text starts with a word, and the
    // whole length when it holds only white space.
    qsizetype prefixEnd = 0;
    std::vector<Token> tokens;
};

class KeyTable {
public:
    // Full lower-case mapping (root locale), then only letters, marks and numbers are kept.
    int keyOf(QStringView word)
    {
        // Room for the case mapping to grow; a longer mapping is caught by the overflow branch
        // below, which sizes the buffer to the length ICU reports and maps again.
        m_lower.resize(word.size() * 3 + 8);
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strToLower(reinterpret_cast<UChar *>(m_lower.data()), static_cast<int32_t>(m_lower.size()),
                                      reinterpret_cast<const UChar *>(word.utf16()), static_cast<int32_t>(word.size()),
                                      "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            m_lower.resize(length);
            status = U_ZERO_ERROR;
            length = u_strToLower(reinterpret_cast<UChar *>(m_lower.data()), length,
                                  reinterpret_cast<const UChar *>(word.utf16()), static_cast<int32_t>(word.size()), "",
                                  &status);
        }
        // A failed mapping leaves an empty key, so the word then matches the punctuation-only
        // words.
        if (U_FAILURE(status))
            length = 0;

        QString key;
        key.reserve(length);
        const auto *lower = reinterpret_cast<const UChar *>(m_lower.utf16());
        for (int32_t i = 0; i < length;) {
            const int32_t start = i;
            UChar32 c;
            // Steps by code point, so a surrogate pair is classified as one character and copied
            // whole.
            U16_NEXT(lower, i, length, c);
            constexpr uint32_t kept = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
            if (U_GET_GC_MASK(c) & kept)
                key.append(QStringView(m_lower).sliced(start, i - start));
        }
        const auto found = m_ids.constFind(key);
        if (found != m_ids.constEnd())
            return *found;
        // Ids are handed out in order of first appearance (0, 1, 2 ...), and each tokenize() call
        // has its own table, so keys compare only within one text.
        const int id = static_cast<int>(m_ids.size());
        m_ids.insert(key, id);
        return id;
    }

private:
    QHash<QString, int> m_ids;
    QString m_lower;
};

// Splits at white space, deciding per user-perceived character: a character is white space
// when its first scalar has the White_Space property.
Tokens tokenize(const QString &text)
{
    Tokens result;
    if (text.isEmpty())
        return result;

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        qFatal("cannot create a character break iterator: %s", u_errorName(status));
    // Aliases the QString's buffer without copying, so text must outlive the iterator, as it does
    // within this function.
    const icu::UnicodeString input(false, reinterpret_cast<const UChar *>(text.utf16()),
                                   static_cast<int32_t>(text.size()));
    characters->setText(input);

    auto isSpaceAt = [&text](qsizetype i) {
        char32_t first = text[i].unicode();
        if (QChar::isHighSurrogate(first) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            first = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
        }
        return unicode::isWhiteSpace(first);
    };

    // Spoken Portuguese averages about six UTF-16 units per word with its space; reserving for
    // four spares the copies of a growing vector on long transcripts.
    result.tokens.reserve(static_cast<size_t>(text.size() / 4 + 1));
    KeyTable keys;
    // prefix covers white space before the first word, word the clusters of the current word,
    // trailing the white space after it. A token is pushed only when the next word begins, because
    // until then its trailingEnd may still grow. For "  ab cd " this gives prefixEnd 2 and the
    // tokens (2, 4, 5) and (5, 7, 8).
    enum class In { prefix, word, trailing } state = In::prefix;
    Token current;
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        const bool space = isSpaceAt(start);
        switch (state) {
        case In::prefix:
            if (space) {
                result.prefixEnd = end;
            } else {
                current = {start, end, end, 0};
                state = In::word;
            }
            break;
        case In::word:
            if (space) {
                current.trailingEnd = end;
                state = In::trailing;
            } else {
                current.wordEnd = current.trailingEnd = end;
            }
            break;
        case In::trailing:
            if (space) {
                current.trailingEnd = end;
            } else {
                current.key = keys.keyOf(QStringView(text).sliced(current.wordStart, current.wordEnd - current.wordStart));
                result.tokens.push_back(current);
                current = {start, end, end, 0};
                state = In::word;
            }
            break;
        }
    }
    // The last word has no following word to push it, so it is pushed here; a text of only white
    // space leaves the state at prefix and yields no tokens.
    if (state != In::prefix) {
        current.key = keys.keyOf(QStringView(text).sliced(current.wordStart, current.wordEnd - current.wordStart));
        result.tokens.push_back(current);
    }
    return result;
}

struct Loop {
    size_t words = 0;  // n: words in the phrase
    size_t copies = 0; // k: consecutive copies
};

// The shortest phrase length that has at least four whole copies starting at token i.
std::optional<Loop> loopAt(size_t i, const std::vector<Token> &tokens)
{
    const size_t count = tokens.size();
    const size_t remaining = count - i;
    // Fewer than 20 tokens left cannot hold four copies of five words.
    if (remaining < size_t(minimumWords) * minimumRepeats)
        return std::nullopt;
    // Caps n at 40, and below 160 remaining tokens at remaining / 4 so that four copies fit; with
    // 30 tokens left, n runs from 5 to 7.
    const size_t longest = remaining >= size_t(maximumWords) * minimumRepeats ? size_t(maximumWords)
                                                                              : remaining / minimumRepeats;
    // n rises from the shortest length, so eight copies of a five-word phrase come back as n 5, k
    // 8, not as four copies of ten words.
    for (size_t n = minimumWords; n <= longest; ++n) {
        size_t k = 1;
        // k counts the copies already matched; the next copy is compared only when all n of its
        // tokens exist, so a partial copy at the end of the text is never counted.
        while (i + (k + 1) * n <= count) {
            size_t j = 0;
            while (j < n && tokens[i + j].key == tokens[i + k * n + j].key)
                ++j;
            if (j < n)
                break;
            ++k;
        }
        if (k >= size_t(minimumRepeats))
            return Loop{n, k};
    }
    return std::nullopt;
}

} // namespace

Collapsed collapse(const QString &text)
{
    const Tokens tokenized = tokenize(text);
    const std::vector<Token> &tokens = tokenized.tokens;
    const QStringView view(text);
    auto slice = [view](qsizetype from, qsizetype to) { return view.sliced(from, to - from); };

    Collapsed result;
    result.text.reserve(text.size());
    result.text.append(slice(0, tokenized.prefixEnd));
    for (size_t i = 0; i < tokens.size();) {
        const std::optional<Loop> loop = loopAt(i, tokens);
        if (!loop) {
            result.text.append(slice(tokens[i].wordStart, tokens[i].trailingEnd));
            ++i;
            continue;
        }
        // With n 5 and k 4 from i 0, the first copy is tokens 0 to 4 and the run ends at token 19.
        const size_t lastOfFirstCopy = i + loop->words - 1;
        const size_t lastOfRun = i + loop->words * loop->copies - 1;
        QStringList words;
        for (size_t j = i; j <= lastOfFirstCopy; ++j) {
            const Token &token = tokens[j];
            words.append(slice(token.wordStart, token.wordEnd).toString());
            result.text.append(slice(token.wordStart, token.wordEnd));
            // Inner separators come from the first copy, but its last word takes the white space
            // that followed the run's last token, so the text after the run keeps its spacing.
            const Token &separator = j == lastOfFirstCopy ? tokens[lastOfRun] : token;
            result.text.append(slice(separator.wordEnd, separator.trailingEnd));
        }
        // The phrase is rebuilt from the first copy's words as written, joined by single spaces
        // whatever separators they had.
        result.collapsed.append({words.join(u' '), static_cast<int>(loop->copies)});
        // Scanning resumes after the run, so no token inside it starts another run.
        i = lastOfRun + 1;
    }
    return result;
}

} // namespace tavrine::RepetitionGuard
