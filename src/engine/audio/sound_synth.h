// Sound synthesis from a short description (content/sounds/<name>.json):
//   { "kind": "footstep", "surface": "grass", "seed": 2, "pitch": 1.0, "volume": 0.8 }
// Kinds: footstep (surface grass or water), splash, drinking, eating, bite,
// hit, click, chime (optional "notes": [Hz, ...]), whoosh, roar, boom, pop.
// "duration" stretches the sounds that have a natural length (splash,
// drinking, eating, chime, whoosh, roar, boom). Loops that repeat without a
// seam, "seconds" long (2 to 60): music (optional "tempo" in beats a
// minute), birds, water, wind, crickets.
// Output: mono 16-bit samples at kSynthRate.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wh {

constexpr int kSynthRate = 44100;

// False (with `error`) for an unknown kind or bad parameter.
bool SynthesizeSound(const nlohmann::json& description, std::vector<int16_t>& out, std::string* error);

// Reads a RIFF/WAVE file: PCM 8/16/24/32-bit or 32-bit float, 1 or 2
// channels, into 16-bit samples.
bool DecodeWav(const std::vector<uint8_t>& bytes, std::vector<int16_t>& samples, int& rate, int& channels,
               std::string* error);

}  // namespace wh
