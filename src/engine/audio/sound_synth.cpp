// The sound synthesiser and the WAV decoder. Each kind is a few lines of
// classic DSP: filtered noise bursts, damped sines, pitch sweeps and bell
// partials under short envelopes, so a footstep crunches, water bloops and a
// chime rings.
#include "engine/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace wh {

namespace {

constexpr float kPi = 3.14159265358979f;

// RBJ biquad.
struct Biquad {
    // The defaults pass the input through unchanged with empty memory. z1 and z2 carry the
    // filter's history from one sample to the next, so one filter must run over consecutive
    // samples of a single layer.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    // Matches "low" and "high" by name; any other type gives the band filter. q must be above
    // zero, as alpha divides by it.
    static Biquad Make(const char* type, float freq, float q) {
        Biquad f;
        // The clamp keeps the cutoff between 20 Hz and 0.45 of the sample rate (19845 Hz at
        // 44100), so w stays below pi, where the filter formulas hold.
        float w = 2 * kPi * std::clamp(freq, 20.0f, kSynthRate * 0.45f) / kSynthRate;
        float alpha = std::sin(w) / (2 * q), c = std::cos(w);
        float a0;
        if (std::strcmp(type, "low") == 0) {
            f.b0 = (1 - c) / 2, f.b1 = 1 - c, f.b2 = (1 - c) / 2;
        } else if (std::strcmp(type, "high") == 0) {
            f.b0 = (1 + c) / 2, f.b1 = -(1 + c), f.b2 = (1 + c) / 2;
        } else {  // band, 0 dB peak
            f.b0 = alpha, f.b1 = 0, f.b2 = -alpha;
        }
        // Dividing everything by a0 here lets operator() skip a division per sample.
        a0 = 1 + alpha;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        f.b0 /= a0, f.b1 /= a0, f.b2 /= a0;
        return f;
    }
    // Transposed direct form II. The order matters: z1 has to take the old z2 before z2 is
    // overwritten.
    float operator()(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

class Synth {
  public:
    // The extra sample keeps the buffer from ever being empty. Layers that run past its end are
    // cut off, not grown into.
    Synth(uint32_t seed, float seconds)
        : rng_(seed), buf_(static_cast<size_t>(seconds * kSynthRate) + 1, 0.0f) {}
    float Noise() { return dist_(rng_); }
    float Uniform(float a, float b) { return a + (b - a) * (dist_(rng_) * 0.5f + 0.5f); }
    size_t size() const { return buf_.size(); }
    float& at(size_t i) { return buf_[i]; }

    // Filtered noise with an attack/decay envelope starting at `start` s.
    void NoiseBurst(float start, float attack, float decay, const char* type, float freq, float q, float gain,
                    float freqEnd = -1) {
        Biquad f = Biquad::Make(type, freq, q);
        size_t s0 = static_cast<size_t>(start * kSynthRate);
        // Stops five decay times after the attack, where the envelope has fallen to e^-5, about
        // 0.7% of its peak.
        size_t n = static_cast<size_t>((attack + decay * 5) * kSynthRate);
        for (size_t i = 0; i < n && s0 + i < buf_.size(); ++i) {
            float t = static_cast<float>(i) / kSynthRate;
            // Moves the cutoff in a straight line, arriving at freqEnd after the attack and three
            // decays. Retuning once per 64 samples, about 1.5 ms, spares a sine and cosine per
            // sample. A sweep from 1800 to 600 Hz stands at 1200 when k is 0.5.
            if (freqEnd > 0 && i % 64 == 0) {
                float k = std::min(1.0f, t / (attack + decay * 3));
                Biquad g = Biquad::Make(type, freq + (freqEnd - freq) * k, q);
                // The new filter inherits the old one's memory; starting from zero would put a
                // jump into the sound at every retune.
                g.z1 = f.z1, g.z2 = f.z2;
                f = g;
            }
            // Rises linearly to 1, then falls by a factor of e per decay time. With a zero attack
            // the first branch is never taken, so nothing divides by zero.
            float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
            buf_[s0 + i] += f(Noise()) * env * gain;
        }
    }
    // A sine sweeping from f0 to f1 (exponentially) under a decay envelope.
    void Tone(float start, float f0, float f1, float attack, float decay, float gain, float sweepTime = -1) {
        size_t s0 = static_cast<size_t>(start * kSynthRate);
        size_t n = static_cast<size_t>((attack + decay * 6) * kSynthRate);
        // Without a sweep time the glide lasts the attack plus two decays; afterwards the pitch
        // holds at f1.
        if (sweepTime <= 0) sweepTime = attack + decay * 2;
        float phase = 0;
        for (size_t i = 0; i < n && s0 + i < buf_.size(); ++i) {
            float t = static_cast<float>(i) / kSynthRate;
            float k = std::min(1.0f, t / sweepTime);
            // Equal times give equal pitch ratios: from 100 to 400 Hz the midpoint is 200, not
            // 250. f0 and f1 must both be above zero.
            float f = f0 * std::pow(f1 / f0, k);
            // The phase is summed step by step because the frequency changes; computing it as
            // frequency times t would bend the pitch wrongly during a sweep.
            phase += 2 * kPi * f / kSynthRate;
            float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
            buf_[s0 + i] += std::sin(phase) * env * gain;
        }
    }
    // A bell: inharmonic partials, the higher ones dying first.
    void Bell(float start, float f, float decay, float gain) {
        static const float ratios[] = {1.0f, 2.0f, 2.76f, 5.40f, 8.93f};
        static const float amps[] = {1.0f, 0.45f, 0.35f, 0.18f, 0.08f};
        // Equal start and end frequencies make each partial a steady tone. With a decay of 0.45 s
        // the lowest partial keeps 0.45, the second gets 0.25 and the fifth about 0.11.
        for (int p = 0; p < 5; ++p)
            Tone(start, f * ratios[p], f * ratios[p], 0.002f, decay / (1 + p * 0.8f), gain * amps[p]);
    }
    // Sparse crackles: random clicks through a band filter (grass, crunching).
    void Crackle(float start, float length, float density, float freq, float gain) {
        Biquad f = Biquad::Make("band", freq, 1.5f);
        size_t s0 = static_cast<size_t>(start * kSynthRate);
        size_t n = static_cast<size_t>(length * kSynthRate);
        for (size_t i = 0; i < n && s0 + i < buf_.size(); ++i) {
            float t = static_cast<float>(i) / n;
            float env = std::sin(kPi * t);
            // density is the average number of clicks per second, so 900 over 0.16 s gives about
            // 144. The filter also runs on the zeros in between, which lets each click ring out.
            float x = Uniform(0, 1) < density / kSynthRate ? Noise() * 6 : 0.0f;
            buf_[s0 + i] += f(x) * env * gain;
        }
    }
    // Leaves buf_ untouched and works on a copy. pitch must be above zero; it changes the length
    // as well as the pitch, so 2 sounds an octave higher and lasts half as long.
    std::vector<int16_t> Finish(float volume, float pitch) {
        // Pitch by resampling; then normalise to the volume with a short fade-out.
        std::vector<float> out;
        if (std::fabs(pitch - 1) > 1e-3f) {
            size_t n = static_cast<size_t>(buf_.size() / pitch);
            out.resize(n);
            for (size_t i = 0; i < n; ++i) {
                float x = i * pitch;
                size_t a = static_cast<size_t>(x);
                float fr = x - a;
                // Reads beyond the buffer count as silence, so interpolating at the last sample
                // stays in range.
                float va = a < buf_.size() ? buf_[a] : 0, vb = a + 1 < buf_.size() ? buf_[a + 1] : 0;
                out[i] = va + (vb - va) * fr;
            }
        } else {
            out = buf_;
        }
        // The tiny floor keeps the gain finite for a silent buffer. In that case the trim below
        // removes everything and the resize leaves a single zero sample.
        float peak = 1e-6f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        // Trim the silent tail.
        size_t end = out.size();
        while (end > 0 && std::fabs(out[end - 1]) < peak * 0.001f) --end;
        out.resize(std::max<size_t>(end, 1));
        // 220 samples, about 5 ms, or the whole sound if it is shorter. It is at least 1, so the
        // division in the fade is valid.
        const size_t fade = std::min<size_t>(out.size(), kSynthRate / 200);
        std::vector<int16_t> pcm(out.size());
        // Scales by the measured peak, so layer gains only set the balance between layers. Volume
        // 1 peaks at 0.89 of full scale and 0.5 at half of that, before the fade.
        float g = std::clamp(volume, 0.0f, 1.0f) * 0.89f / peak;
        for (size_t i = 0; i < out.size(); ++i) {
            float v = out[i] * g;
            if (i >= out.size() - fade) v *= static_cast<float>(out.size() - i) / fade;
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767));
        }
        return pcm;
    }

    // A loop of `seconds`: the buffer holds a little more, and what runs past
    // the end is faded into the start, so the last sample leads into the
    // first without a click. Normalised to the volume; nothing is trimmed.
    std::vector<int16_t> FinishLoop(float volume, float seconds) {
        const size_t len = std::min(buf_.size(), static_cast<size_t>(seconds * kSynthRate));
        const size_t over = std::min(buf_.size() - len, len);
        std::vector<float> out(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(len));
        for (size_t i = 0; i < over; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(over);
            out[i] = out[i] * std::sqrt(w) + buf_[len + i] * std::sqrt(1 - w);
        }
        for (size_t i = 0; i < out.size() && i < wrapped_.size(); ++i) out[i] += wrapped_[i];
        float peak = 1e-6f;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        const float g = std::clamp(volume, 0.0f, 1.0f) * 0.89f / peak;
        std::vector<int16_t> pcm(out.size());
        for (size_t i = 0; i < out.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(out[i] * g, -1.0f, 1.0f) * 32767));
        return pcm;
    }
    // Adds `x` at sample i of a loop `wrap` samples long, wrapped round its
    // end (a note's tail comes in at the start). Kept apart from the noise,
    // which FinishLoop fades round instead.
    void AddWrapped(size_t i, float x, size_t wrap) {
        if (wrap == 0) return;
        if (wrapped_.size() != wrap) wrapped_.assign(wrap, 0.0f);
        wrapped_[i % wrap] += x;
    }
    // A plucked or bowed note of a loop: a few harmonics under an
    // attack/decay envelope, wrapped round the loop's end.
    void Note(float start, float hz, float attack, float decay, float gain, size_t wrap,
              float bright = 0.3f) {
        const size_t s0 = static_cast<size_t>(start * kSynthRate);
        const size_t n = static_cast<size_t>((attack + decay * 5) * kSynthRate);
        for (size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kSynthRate;
            const float env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
            const float ph = 2 * kPi * hz * t;
            const float v = std::sin(ph) + bright * std::sin(2 * ph) * std::exp(-t * 3) +
                            bright * 0.4f * std::sin(3 * ph) * std::exp(-t * 6);
            AddWrapped(s0 + i, v * env * gain, wrap);
        }
    }
    // A bird's chirp: a quick sine sweep with a warble, wrapped.
    void Chirp(float start, float f0, float f1, float length, float gain, size_t wrap) {
        const size_t s0 = static_cast<size_t>(start * kSynthRate);
        const size_t n = static_cast<size_t>(length * kSynthRate);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(n);
            const float f = f0 + (f1 - f0) * k + 300 * std::sin(2 * kPi * 28 * k * length);
            phase += 2 * kPi * f / kSynthRate;
            AddWrapped(s0 + i, std::sin(phase) * std::sin(kPi * k) * gain, wrap);
        }
    }

  private:
    std::mt19937 rng_;
    std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
    std::vector<float> buf_;
    std::vector<float> wrapped_;
};

// A missing key yields def without a range check. Both limits are allowed, and out is left alone
// on failure.
bool NumberOr(const nlohmann::json& j, const char* key, float def, float lo, float hi, float& out,
              std::string* err) {
    if (!j.contains(key)) {
        out = def;
        return true;
    }
    // The type test comes first because get<float>() throws on a value such as a string.
    if (!j[key].is_number() || j[key].get<float>() < lo || j[key].get<float>() > hi) {
        if (err)
            *err = std::string(key) + ": expected a number from " + std::to_string(lo) + " to " +
                   std::to_string(hi);
        return false;
    }
    out = j[key].get<float>();
    return true;
}

}  // namespace

bool SynthesizeSound(const nlohmann::json& d, std::vector<int16_t>& out, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!d.is_object() || !d.contains("kind") || !d["kind"].is_string())
        return fail("a sound description is {\"kind\": ...}");
    const std::string kind = d["kind"].get<std::string>();
    float volume, pitch, duration, seedf;
    if (!NumberOr(d, "volume", 1, 0, 1, volume, error) || !NumberOr(d, "pitch", 1, 0.25f, 4, pitch, error) ||
        !NumberOr(d, "duration", 1, 0.1f, 4, duration, error) ||
        !NumberOr(d, "seed", 1, 0, 1e9f, seedf, error))
        return false;
    const uint32_t seed = static_cast<uint32_t>(seedf) * 2654435761u + 17;

    if (kind == "footstep") {
        std::string surface = d.value("surface", std::string("grass"));
        if (surface == "grass") {
            // A soft thump of the paw and the crunch and rustle of blades.
            Synth s(seed, 0.35f);
            s.Tone(0, 120, 70, 0.004f, 0.025f, 0.6f);
            s.NoiseBurst(0.005f, 0.006f, 0.03f, "band", 3200, 0.8f, 0.9f);
            s.NoiseBurst(0.03f, 0.01f, 0.05f, "band", 5200, 1.2f, 0.4f);
            s.Crackle(0.0f, 0.16f, 900, 4200, 0.5f);
            out = s.Finish(volume, pitch * s.Uniform(0.92f, 1.08f));
        } else if (surface == "water") {
            // A paw into shallow water: a wet slap, then a bloop or two.
            Synth s(seed, 0.5f);
            s.NoiseBurst(0, 0.004f, 0.05f, "low", 1800, 0.7f, 0.9f, 600);
            float f0 = s.Uniform(280, 380);
            s.Tone(0.02f, f0, f0 * 2.6f, 0.004f, 0.035f, 0.5f, 0.05f);
            s.Tone(0.07f + s.Uniform(0, 0.04f), f0 * 1.4f, f0 * 3.2f, 0.003f, 0.025f, 0.3f, 0.04f);
            s.NoiseBurst(0.04f, 0.02f, 0.08f, "band", 1100, 1.0f, 0.2f);
            out = s.Finish(volume, pitch * s.Uniform(0.93f, 1.07f));
        } else {
            return fail("surface: expected grass or water");
        }
    } else if (kind == "splash") {
        // Something big hitting water: a roar of spray that darkens, then droplets.
        float len = 0.9f * duration;
        Synth s(seed, len + 0.3f);
        s.NoiseBurst(0, 0.008f, 0.18f * duration, "low", 7000, 0.7f, 1.0f, 500);
        s.Tone(0.01f, 160, 70, 0.005f, 0.08f, 0.5f);
        for (int i = 0; i < 9; ++i) {
            float t = s.Uniform(0.08f, len);
            float f = s.Uniform(700, 1600);
            s.Tone(t, f, f * s.Uniform(1.6f, 2.4f), 0.002f, 0.02f, s.Uniform(0.15f, 0.35f), 0.03f);
        }
        out = s.Finish(volume, pitch);
    } else if (kind == "drinking") {
        // Lapping: a run of quick rising bloops with a wet click each.
        int laps = std::max(2, static_cast<int>(std::lround(4 * duration)));
        Synth s(seed, laps * 0.19f + 0.2f);
        for (int i = 0; i < laps; ++i) {
            float t = i * 0.19f + s.Uniform(0, 0.02f);
            float f = s.Uniform(380, 460);
            s.Tone(t, f, f * 2.8f, 0.003f, 0.03f, 0.7f, 0.045f);
            s.NoiseBurst(t, 0.002f, 0.012f, "high", 2500, 0.7f, 0.25f);
        }
        out = s.Finish(volume, pitch);
    } else if (kind == "eating") {
        // Chewing: crunchy bursts with crackle, a dull jaw thump under each.
        int chews = std::max(2, static_cast<int>(std::lround(3 * duration)));
        Synth s(seed, chews * 0.24f + 0.2f);
        for (int i = 0; i < chews; ++i) {
            float t = i * 0.24f + s.Uniform(0, 0.03f);
            s.NoiseBurst(t, 0.006f, 0.035f, "band", s.Uniform(1800, 2600), 0.9f, 0.8f);
            s.Crackle(t, 0.09f, 1400, 3500, 0.6f);
            s.Tone(t, 140, 90, 0.003f, 0.02f, 0.35f);
        }
        out = s.Finish(volume, pitch);
    } else if (kind == "bite") {
        // A snap of the jaws: a hard click, a short bony knock and a snarl of noise.
        Synth s(seed, 0.3f);
        s.NoiseBurst(0, 0.0008f, 0.006f, "high", 3000, 0.7f, 1.0f);
        s.Tone(0.002f, 420, 180, 0.002f, 0.03f, 0.6f);
        s.NoiseBurst(0.004f, 0.01f, 0.04f, "band", 900, 1.2f, 0.5f);
        out = s.Finish(volume, pitch * s.Uniform(0.95f, 1.05f));
    } else if (kind == "hit") {
        // A body blow: a deep thud whose pitch drops, with a short slap on top.
        Synth s(seed, 0.45f);
        s.Tone(0, 110, 45, 0.003f, 0.07f, 1.0f, 0.12f);
        s.NoiseBurst(0, 0.002f, 0.02f, "low", 1500, 0.7f, 0.7f);
        s.NoiseBurst(0.001f, 0.001f, 0.008f, "band", 2400, 1.0f, 0.3f);
        out = s.Finish(volume, pitch);
    } else if (kind == "click") {
        // A UI click: a tiny tick and a short bright blip.
        Synth s(seed, 0.08f);
        s.NoiseBurst(0, 0.0003f, 0.0015f, "high", 4000, 0.7f, 0.6f);
        s.Tone(0, 2200, 1800, 0.0005f, 0.008f, 0.7f);
        out = s.Finish(volume, pitch);
    } else if (kind == "chime") {
        // A small bell, one stroke per note.
        std::vector<float> notes{880.0f, 1318.5f};
        if (d.contains("notes")) {
            if (!d["notes"].is_array() || d["notes"].empty() || d["notes"].size() > 8)
                return fail("notes: expected a list of 1 to 8 frequencies");
            notes.clear();
            for (const auto& n : d["notes"]) {
                if (!n.is_number() || n.get<float>() < 50 || n.get<float>() > 5000)
                    return fail("notes: frequencies from 50 to 5000 Hz");
                notes.push_back(n.get<float>());
            }
        }
        float gap = 0.14f * duration;
        Synth s(seed, gap * notes.size() + 1.4f * duration);
        for (size_t i = 0; i < notes.size(); ++i) s.Bell(i * gap, notes[i], 0.45f * duration, 0.6f);
        out = s.Finish(volume, pitch);
    } else if (kind == "whoosh") {
        // Something flung through the air: a band of noise that sweeps up and away.
        const float len = 0.45f * duration;
        Synth s(seed, len + 0.2f);
        s.NoiseBurst(0, len * 0.35f, len * 0.25f, "band", 500, 1.1f, 1.0f, 2600);
        s.NoiseBurst(0.02f, len * 0.2f, len * 0.2f, "band", 1400, 2.0f, 0.4f, 4200);
        out = s.Finish(volume, pitch);
    } else if (kind == "roar") {
        // A growl from the chest: a rough low tone that swells and falls, with breath.
        const float len = 0.8f * duration;
        Synth s(seed, len + 0.3f);
        for (float h : {1.0f, 2.0f, 3.03f, 4.1f})
            s.Tone(0, 95 * h, 70 * h, len * 0.3f, len * 0.25f, 0.5f / h, len);
        s.NoiseBurst(0, len * 0.3f, len * 0.25f, "band", 700, 0.8f, 0.6f, 350);
        for (size_t i = 0; i < s.size(); ++i)  // the rasp: a fast flutter of the voice
            s.at(i) *= 0.7f + 0.3f * std::sin(2 * kPi * 31 * static_cast<float>(i) / kSynthRate);
        out = s.Finish(volume, pitch);
    } else if (kind == "boom") {
        // A blast: a deep drop under a burst of rumbling noise.
        Synth s(seed, 1.4f * duration + 0.3f);
        s.Tone(0, 90, 32, 0.004f, 0.25f * duration, 1.0f, 0.4f);
        s.NoiseBurst(0, 0.005f, 0.2f * duration, "low", 2500, 0.7f, 0.9f, 200);
        s.NoiseBurst(0, 0.002f, 0.03f, "band", 3000, 0.8f, 0.4f);
        out = s.Finish(volume, pitch);
    } else if (kind == "pop") {
        // A window opening: a soft rising two-note blip.
        Synth s(seed, 0.35f);
        s.Tone(0, 520, 700, 0.004f, 0.045f, 0.6f, 0.05f);
        s.Tone(0.06f, 780, 1040, 0.004f, 0.06f, 0.5f, 0.05f);
        out = s.Finish(volume, pitch);
    } else if (kind == "music" || kind == "birds" || kind == "water" || kind == "wind" ||
               kind == "crickets") {
        float seconds;
        if (!NumberOr(d, "seconds", 16, 2, 60, seconds, error)) return false;
        const size_t wrap = static_cast<size_t>(seconds * kSynthRate);
        // Noise-made loops render a second past the end and fade it into the
        // start; note-made loops wrap their tails round instead.
        Synth s(seed, seconds + 1.0f);
        if (kind == "music") {
            // A slow, quiet tune: soft chords held under a plucked melody on a
            // pentatonic scale, four chords to the loop.
            float tempo;
            if (!NumberOr(d, "tempo", 72, 30, 160, tempo, error)) return false;
            const float beat = 60 / tempo;
            const int beats = std::max(4, static_cast<int>(seconds / beat));
            const float bar = beats * beat / 4;
            static const float chords[4][3] = {{261.6f, 329.6f, 392.0f},
                                               {220.0f, 261.6f, 329.6f},
                                               {174.6f, 220.0f, 261.6f},
                                               {196.0f, 246.9f, 293.7f}};
            static const float scale[] = {523.3f, 587.3f, 659.3f, 784.0f, 880.0f, 1046.5f};
            for (int c = 0; c < 4; ++c)
                for (float hz : chords[c]) {
                    s.Note(c * bar, hz * 0.5f, bar * 0.3f, bar * 0.45f, 0.22f, wrap, 0.05f);
                    s.Note(c * bar, hz, bar * 0.35f, bar * 0.4f, 0.12f, wrap, 0.05f);
                }
            int step = 2;
            for (int b = 0; b < beats; ++b) {
                if (s.Uniform(0, 1) < 0.3f) continue;  // a rest
                step = std::clamp(step + static_cast<int>(std::lround(s.Uniform(-2.4f, 2.4f))), 0, 5);
                s.Note(b * beat, scale[step], 0.006f, beat * 0.5f, 0.3f, wrap, 0.35f);
            }
            out = s.FinishLoop(volume, seconds);
        } else if (kind == "birds") {
            // A morning: chirps and short songs from a few birds near and far.
            const int calls = std::max(3, static_cast<int>(seconds * 0.9f));
            for (int c = 0; c < calls; ++c) {
                float t = s.Uniform(0, seconds);
                const float base = s.Uniform(2200, 4200), gain = s.Uniform(0.15f, 0.5f);
                const int notes = 1 + static_cast<int>(s.Uniform(0, 5));
                for (int k = 0; k < notes; ++k) {
                    const float len = s.Uniform(0.05f, 0.14f);
                    s.Chirp(t, base * s.Uniform(0.9f, 1.1f), base * s.Uniform(1.1f, 1.5f), len, gain, wrap);
                    t += len + s.Uniform(0.03f, 0.09f);
                }
            }
            s.NoiseBurst(0, seconds * 0.5f, seconds, "high", 6000, 0.5f, 0.03f);  // leaves
            out = s.FinishLoop(volume, seconds);
        } else if (kind == "water") {
            // A stream over stones: a low rush with many small bloops.
            s.NoiseBurst(0, seconds * 0.5f, seconds * 2, "low", 700, 0.6f, 0.6f);
            const int drops = static_cast<int>(seconds * 14);
            for (int k = 0; k < drops; ++k) {
                const float t = s.Uniform(0, seconds), f = s.Uniform(300, 900);
                s.Tone(t, f, f * s.Uniform(1.4f, 2.2f), 0.003f, 0.02f, s.Uniform(0.05f, 0.18f), 0.03f);
            }
            out = s.FinishLoop(volume, seconds);
        } else if (kind == "wind") {
            // Wind over grass: dark noise that rises and falls in slow gusts.
            Biquad lo = Biquad::Make("low", 420, 0.7f);
            const float g1 = s.Uniform(0.08f, 0.14f), g2 = s.Uniform(0.21f, 0.3f);
            for (size_t i = 0; i < s.size(); ++i) {
                const float t = static_cast<float>(i) / kSynthRate;
                const float gust =
                    0.55f + 0.3f * std::sin(2 * kPi * g1 * t) + 0.15f * std::sin(2 * kPi * g2 * t + 1);
                s.at(i) += lo(s.Noise()) * gust;
            }
            out = s.FinishLoop(volume, seconds);
        } else {
            // A summer night: trains of high, quick cricket pulses.
            const int trains = std::max(2, static_cast<int>(seconds * 1.5f));
            for (int k = 0; k < trains; ++k) {
                const float t = s.Uniform(0, seconds), f = s.Uniform(4200, 5200),
                            gain = s.Uniform(0.2f, 0.5f);
                const int pulses = 3 + static_cast<int>(s.Uniform(0, 4));
                for (int p = 0; p < pulses; ++p) s.Note(t + p * 0.045f, f, 0.004f, 0.008f, gain, wrap, 0);
            }
            out = s.FinishLoop(volume, seconds);
        }
    } else {
        return fail(
            "kind: expected footstep, splash, drinking, eating, bite, hit, click, chime, whoosh, roar, boom, "
            "pop, music, birds, water, wind or crickets");
    }
    return true;
}

// rate and channels are overwritten during parsing, even if decoding then fails; samples changes
// only after all checks have passed.
bool DecodeWav(const std::vector<uint8_t>& b, std::vector<int16_t>& samples, int& rate, int& channels,
               std::string* error) {
    auto fail = [&](const char* m) {
        if (error) *error = m;
        return false;
    };
    // Little-endian reads without a bounds check; callers must first know that the bytes exist.
    auto u16 = [&](size_t o) { return static_cast<uint32_t>(b[o] | (b[o + 1] << 8)); };
    auto u32 = [&](size_t o) { return u16(o) | (u16(o + 2) << 16); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    size_t pos = 12;
    int format = 0, bits = 0;
    channels = 0;
    rate = 0;
    const uint8_t* data = nullptr;
    size_t dataLen = 0;
    while (pos + 8 <= b.size()) {
        uint32_t len = u32(pos + 4);
        size_t body = pos + 8;
        // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap.
        if (len > b.size() - body)
            len = static_cast<uint32_t>(b.size() - body);  // tolerate a short last chunk
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && len >= 16) {
            format = static_cast<int>(u16(body));
            channels = static_cast<int>(u16(body + 2));
            rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
            if (format == 0xFFFE && len >= 26) format = static_cast<int>(u16(body + 24));  // extensible
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            data = b.data() + body;
            dataLen = len;
        }
        // Chunks are padded to an even size: a 5-byte body moves pos by 8 + 5 + 1 = 14.
        pos = body + len + (len & 1);
    }
    if (!channels || !data) return fail("no fmt or data chunk");
    if (channels < 1 || channels > 2) return fail("only mono and stereo sounds are supported");
    if (rate < 4000 || rate > 192000) return fail("unsupported sample rate");
    const bool pcm = format == 1, flt = format == 3;
    // Also guarantees a non-zero sample size for the division below.
    if (!(pcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(flt && bits == 32))
        return fail("unsupported sample format (PCM 8/16/24/32-bit or 32-bit float)");
    const size_t bytes = bits / 8, count = dataLen / bytes;
    // Drops an incomplete last frame: 7 stereo values become 6.
    samples.resize(count - count % channels);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = data + i * bytes;
        int v;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            v = static_cast<int>(std::lrint(std::clamp(std::isfinite(f) ? f : 0.0f, -1.0f, 1.0f) * 32767));
        } else if (bits == 8) {
            // 8-bit WAV is unsigned around 128, so 0 maps to -32768 and 255 to 32512.
            v = (p[0] - 128) << 8;
        } else if (bits == 16) {
            v = static_cast<int16_t>(p[0] | (p[1] << 8));
        } else if (bits == 24) {
            // Keeps the top two bytes; the cast restores the sign.
            v = static_cast<int16_t>(p[1] | (p[2] << 8));
        } else {
            v = static_cast<int16_t>(p[2] | (p[3] << 8));
        }
        samples[i] = static_cast<int16_t>(v);
    }
    return true;
}

}  // namespace wh
