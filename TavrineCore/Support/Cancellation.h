#pragma once

#include <stop_token>

namespace tavrine {

// Cancellation is cooperative: the owner of a job keeps a CancelSource; the job receives a
// CancelToken, registers a hook with std::stop_callback (a hook only sets a flag, terminates
// a child process, aborts a reply or wakes a waiter) and checks the token after its blocking
// part, reporting cancellation before any other outcome.
using CancelSource = std::stop_source;
using CancelToken = std::stop_token;
template <typename F>
using CancelHook = std::stop_callback<F>;

} // namespace tavrine
