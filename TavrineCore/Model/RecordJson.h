#pragma once

#include "Model/AttentionReason.h"
#include "Model/EngineSettings.h"
#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "Model/RecordingStates.h"
#include "Model/StoredJson.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>

namespace tavrine {

// The stored JSON form of the records (the settings inside state.json and every recording in
// recordings.json), in the stored form of StoredJson.h:
//   - a record is an object whose keys are its field names; an absent optional member
//     ("audioSeconds", "recordingsFolder", "error", "serverMessage") is left out when
//     written and may be missing or null when read; unknown keys are ignored;
//   - an enumeration whose cases carry values is an object with one member, the case name,
//     whose value is an object of the case's values: a labelled value under its label, an
//     unlabelled one under "_0", nothing as {}. Reading takes the keys that are case names
//     (exactly; other keys are ignored) and fails with "Invalid number of keys found,
//     expected one." unless there is exactly one;
//   - an enumeration without values is its raw value as a string;
//   - a day is its "YYYY-MM-DD" text; a text that is not a day fails with
//     "Data inválida: " followed by the text.
// Any failure fails the whole document.
//
// JsonForm<T> is specialised for LocalDay, EngineSettings, Recording, TitleState,
// TranscriptionState, SubmissionState, AttentionReason, ServerRejection,
// TranscriptionFailure, SubmissionResult and RetryReason.
template <typename T>
struct JsonForm;

template <typename T>
[[nodiscard]] QJsonValue toJson(const T &value)
{
    return JsonForm<T>::write(value);
}

template <typename T>
[[nodiscard]] JsonRead<T> fromJson(const QJsonValue &value, const JsonPath &path = JsonPath())
{
    return JsonForm<T>::read(value, path);
}

// The history file: one array of recordings, in the given order.
[[nodiscard]] Result<QByteArray, JsonWriteError> encodeRecordings(const QList<Recording> &recordings);
[[nodiscard]] JsonRead<QList<Recording>> decodeRecordings(const QByteArray &bytes);

#define TAVRINE_JSON_FORM(T)                                                                                           \
    template <>                                                                                                        \
    struct JsonForm<T> {                                                                                               \
        [[nodiscard]] static QJsonValue write(const T &value);                                                         \
        [[nodiscard]] static JsonRead<T> read(const QJsonValue &value, const JsonPath &path);                          \
    }

TAVRINE_JSON_FORM(LocalDay);
TAVRINE_JSON_FORM(EngineSettings);
TAVRINE_JSON_FORM(Recording);
TAVRINE_JSON_FORM(TitleState);
TAVRINE_JSON_FORM(TranscriptionState);
TAVRINE_JSON_FORM(SubmissionState);
TAVRINE_JSON_FORM(AttentionReason);
TAVRINE_JSON_FORM(ServerRejection);
TAVRINE_JSON_FORM(TranscriptionFailure);
TAVRINE_JSON_FORM(SubmissionResult);
TAVRINE_JSON_FORM(RetryReason);

#undef TAVRINE_JSON_FORM

} // namespace tavrine
