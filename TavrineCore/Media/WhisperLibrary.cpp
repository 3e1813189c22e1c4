/*
 * Installs one log callback for both ggml and whisper that forwards only warnings and errors to
 * the systemd journal, then loads and prunes the ggml back ends, all behind a process-wide once
 * flag.
 */
#include "Media/WhisperLibrary.h"

#include "TavrineBuildInfo.h"

#include <ggml-backend.h>
#include <ggml.h>
#include <whisper.h>

#include <systemd/sd-journal.h>

#include <cstring>
#include <mutex>
#include <syslog.h>

namespace tavrine::WhisperLibrary {

namespace {

void toJournal(ggml_log_level level, const char *text, void *)
{
    // Every other level, and a null text, is dropped.
    if (!text || (level != GGML_LOG_LEVEL_WARN && level != GGML_LOG_LEVEL_ERROR))
        return;
    int length = int(std::strlen(text));
    // Trailing line breaks are trimmed so the journal entry has no empty tail; a text of only line
    // breaks ends at length 0 and sends nothing.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    if (length == 0)
        return;
    sd_journal_send("MESSAGE=%.*s", length, text, "PRIORITY=%d", LOG_DEBUG, "SYSLOG_IDENTIFIER=%s",
                    build::applicationId, "CATEGORY=whisper", nullptr);
}

} // namespace

void prepare()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Before anything else, so that loading the back ends does not print either.
        ggml_log_set(toJournal, nullptr);
        whisper_log_set(toJournal, nullptr);
        ggml_backend_load_all();
        if (ggml_backend_reg_t blas = ggml_backend_reg_by_name("BLAS"))
            ggml_backend_unload(blas);
    });
}

} // namespace tavrine::WhisperLibrary
