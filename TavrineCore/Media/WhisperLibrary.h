#pragma once

namespace tavrine::WhisperLibrary {

// Makes the speech library ready to load a model; safe to call from any thread, any number of
// times, and does its work once per process. It routes the library's own messages away from
// stderr (warnings and errors reach the system journal at debug level, the rest is dropped),
// loads ggml's CPU back ends, without which the loader aborts, and unloads the BLAS back end
// when it is installed, because it is slower here than the CPU back end and ignores the thread
// count.
void prepare();

} // namespace tavrine::WhisperLibrary
