#pragma once

namespace tavrine {

// How the recogniser decodes, as far as this application chooses.
struct DecodingOptions {
    int beamSize = 1;                 // below 2: greedy decoding; otherwise beam search this wide
    bool carryInitialPrompt = false;  // the initial prompt goes before every 30-second window
    bool temperatureFallback = false; // retry a poor window at higher temperatures
    bool noContext = false;           // no text of earlier windows carried into the next

    bool operator==(const DecodingOptions &) const = default;

    // Greedy, prompt in every window, fallback on, no carried context.
    static const DecodingOptions production;
};

inline constexpr DecodingOptions DecodingOptions::production{1, true, true, true};

} // namespace tavrine
