// Makes the game's sound clips: 22050 Hz, mono, 16-bit WAV files, synthesised from a few
// oscillators and noise, so the clips are ours and can be remade at will.
//
//   g++ -std=c++20 -O2 tools/gen_sounds.cpp -o gen_sounds && ./gen_sounds assets/sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<double>;

// Fixed-seed noise, so every run writes the same bytes.
struct Noise {
    // The state must not be zero: the shifts and xors below would then give zero for ever.
    std::uint32_t s = 0x2545F491u;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The state runs from 1 to 2^32 - 1, so dividing by 2^31 and subtracting 1 gives values
        // strictly between -1 and 1.
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

// The sample count is rounded down: 0.09 s gives 1984.5, so 1984 samples.
Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// A tone whose pitch glides from f0 to f1, shaped by an attack and an exponential decay.
void tone(Samples& out, double start, double length, double f0, double f1, double gain,
          double decay, double harmonic = 0.0) {
    // The phase is summed sample by sample because the pitch changes on the way; sin(kTau * f * t)
    // with a moving f would overshoot the intended glide.
    double phase = 0;
    auto first = static_cast<std::size_t>(start * kRate);
    auto n = static_cast<std::size_t>(length * kRate);
    // Sound reaching past the end of the clip is cut off; the buffer never grows.
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double k = t / length;
        double f = f0 + (f1 - f0) * k;
        phase += kTau * f / kRate;
        // A rise over 4 ms, about 88 samples, avoids a click at the start. The factor (1 - k)
        // below brings the tone down to nothing at its end, however slow the decay.
        double attack = std::min(1.0, t / 0.004);
        double env = attack * std::exp(-decay * t) * (1 - k);
        // Added to what is already there, so layers mix. The sum may pass 1.0, which write_wav
        // evens out.
        out[first + i] += gain * env * (std::sin(phase) + harmonic * std::sin(2 * phase));
    }
}

// Noise through a one-pole low-pass, decaying.
void hiss(Samples& out, double start, double length, double gain, double decay, double smooth) {
    // A fresh generator for each call, so a clip's noise does not depend on which clips were made
    // before it.
    Noise noise;
    double y = 0;
    auto first = static_cast<std::size_t>(start * kRate);
    auto n = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Moves y part of the way to the new noise value: a smooth near 1 leaves the hiss bright,
        // a small one makes it duller.
        y += (noise.next() - y) * smooth;
        out[first + i] += gain * y * std::exp(-decay * t) * (1 - t / length);
    }
}

void write_wav(const std::filesystem::path& file, const Samples& s) {
    double peak = 1e-9;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    // Quiet clips keep their level and louder ones are scaled down: a peak of 1.8 gives 0.5. The
    // largest sample is then about 29490, which fits into 16 bits.
    double norm = peak > 0.9 ? 0.9 / peak : 1.0;  // never clip
    std::vector<std::int16_t> pcm;
    pcm.reserve(s.size());
    for (double v : s)
        pcm.push_back(static_cast<std::int16_t>(std::lround(v * norm * 32767)));
    std::ofstream out(file, std::ios::binary);
    // Numbers are written as they lie in memory, while WAV wants little-endian, so the tool has to
    // run on a little-endian machine. The same holds for the samples.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36, plus the
    // samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample; the three must change
    // together with the sample format.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    // A file that could not be opened leaves the stream failed through all the writes, so it is
    // noticed here; main reports the exception.
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

struct Clip {
    const char* name;
    std::function<Samples()> make;
};

const std::vector<Clip> kClips = {
    // Fired many times a second: short, soft and high, so a stream of it stays pleasant.
    {"shot",
     [] {
         Samples s = silence(0.09);
         tone(s, 0, 0.09, 1500, 520, 0.35, 30, 0.3);
         hiss(s, 0, 0.03, 0.08, 80, 0.6);
         return s;
     }},
    {"coin",
     [] {
         Samples s = silence(0.32);
         // The first note ends at 0.06 s and the second starts at 0.055 s, so they overlap by 5 ms
         // and leave no gap.
         tone(s, 0, 0.06, 988, 988, 0.5, 10, 0.2);
         tone(s, 0.055, 0.26, 1319, 1319, 0.55, 9, 0.2);
         return s;
     }},
    {"coinball",
     [] {
         Samples s = silence(0.5);
         const double notes[] = {1047, 1319, 1568, 2093};
         // Notes enter 0.06 s apart and all ring to the end of the clip: the last starts at 0.18 s
         // and lasts 0.32 s.
         for (int i = 0; i < 4; ++i)
             tone(s, 0.06 * i, 0.5 - 0.06 * i, notes[i], notes[i], 0.4, 7, 0.25);
         return s;
     }},
    {"burst",
     [] {
         Samples s = silence(0.4);
         hiss(s, 0, 0.4, 0.9, 9, 0.35);
         tone(s, 0, 0.3, 160, 45, 0.8, 8);
         tone(s, 0, 0.08, 900, 300, 0.25, 40);
         return s;
     }},
    {"button",
     [] {
         Samples s = silence(0.08);
         tone(s, 0, 0.08, 720, 540, 0.5, 45, 0.4);
         hiss(s, 0, 0.01, 0.15, 200, 0.9);
         return s;
     }},
    {"gift",
     [] {
         Samples s = silence(0.6);
         tone(s, 0, 0.6, 600, 1800, 0.4, 3, 0.3);
         // Five short chirps over the long glide, each 200 Hz higher; the last runs from 2600 to
         // 2800 Hz and ends at 0.55 s, inside the clip.
         for (int i = 0; i < 5; ++i)
             tone(s, 0.1 * i, 0.15, 1800 + 200 * i, 2000 + 200 * i, 0.15, 20);
         return s;
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_sounds FOLDER\n";
        return 2;
    }
    // The first failure ends the run with code 2, and clips already written stay in the folder.
    try {
        std::filesystem::create_directories(argv[1]);
        for (const Clip& c : kClips) {
            auto file = std::filesystem::path(argv[1]) / (std::string(c.name) + ".wav");
            write_wav(file, c.make());
            std::cout << file.string() << '\n';
        }
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
