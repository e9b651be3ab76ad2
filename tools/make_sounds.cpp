// Synthesises Vorlane's six alert sounds and encodes them as MP3 with GStreamer's LAME encoder.
// Everything is computed from formulas and a fixed-seed noise source, so the same build makes
// the same files.
//
//   make_sounds OUTDIR                    the six alert sounds
//   make_sounds --tone FILE MS HZ         a short test tone (for the tests)

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// A small deterministic noise source (xorshift), the same on every machine.
class CNoise {
  public:
    double Next() {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 7;
        m_nState ^= m_nState << 17;
        return static_cast<double>(m_nState >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

  private:
    std::uint64_t m_nState = 0x9E3779B97F4A7C15ull;
};

Samples Silence(double fSeconds) {
    return Samples(static_cast<std::size_t>(fSeconds * kRate), 0.0);
}

void MixAt(Samples& out, const Samples& in, double fAt, double fGain = 1.0) {
    const std::size_t nStart = static_cast<std::size_t>(fAt * kRate);
    if (out.size() < nStart + in.size()) {
        out.resize(nStart + in.size(), 0.0);
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        out[nStart + i] += in[i] * fGain;
    }
}

// A struck bell or chime: inharmonic partials, each dying away at its own rate.
Samples Bell(double fHz, double fSeconds, double fBrightness = 1.0) {
    struct Partial {
        double fRatio, fGain, fDecay;
    };
    const Partial partials[] = {{1.0, 1.0, 2.2},
                                {2.01, 0.45 * fBrightness, 3.5},
                                {3.0, 0.25 * fBrightness, 5.0},
                                {4.16, 0.18 * fBrightness, 7.0},
                                {5.43, 0.10 * fBrightness, 9.0}};
    Samples out = Silence(fSeconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A quick attack, and a release so that a note cut short ends without a click.
        const double fAttack = std::min(1.0, t / 0.003) * std::min(1.0, (fSeconds - t) / 0.25);
        double v = 0.0;
        for (const Partial& p : partials) {
            v += p.fGain * std::exp(-p.fDecay * t) * std::sin(2 * kPi * fHz * p.fRatio * t);
        }
        out[i] = v * fAttack;
    }
    return out;
}

// A brass note: harmonics that brighten as the note swells, with a little vibrato.
Samples Brass(double fHz, double fSeconds) {
    Samples out = Silence(fSeconds);
    double fPhase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fEnvelope = std::min(1.0, t / 0.04) * std::min(1.0, (fSeconds - t) / 0.06);
        const double fVibrato = 1.0 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        fPhase += 2 * kPi * fHz * fVibrato / kRate;
        double v = 0.0;
        for (int n = 1; n <= 10; ++n) {
            v += std::pow(0.72, n - 1) * (0.6 + 0.4 * fEnvelope) * std::sin(n * fPhase);
        }
        out[i] = 0.5 * v * fEnvelope;
    }
    return out;
}

// A knock on a hollow wooden block: a low body tone, a higher ring and a short click.
Samples WoodKnock(double fHz, CNoise& noise) {
    Samples out = Silence(0.25);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = 0.9 * std::exp(-28.0 * t) * std::sin(2 * kPi * fHz * t) +
                 0.35 * std::exp(-45.0 * t) * std::sin(2 * kPi * fHz * 2.63 * t) +
                 0.25 * std::exp(-900.0 * t) * noise.Next();
    }
    return out;
}

void Normalise(Samples& samples, double fPeak = 0.89) {
    // Soft edges so that no sound starts or stops with a click.
    const std::size_t nFade = std::min<std::size_t>(samples.size() / 2, kRate / 100);
    for (std::size_t i = 0; i < nFade; ++i) {
        const double f = static_cast<double>(i) / nFade;
        samples[i] *= f;
        samples[samples.size() - 1 - i] *= f;
    }
    double fMax = 1e-9;
    for (double v : samples) {
        fMax = std::max(fMax, std::abs(v));
    }
    for (double& v : samples) {
        v *= fPeak / fMax;
    }
}

double Note(int nSemitonesFromA4) {
    return 440.0 * std::pow(2.0, nSemitonesFromA4 / 12.0);
}

// Every sound strikes at its first sample: the alert is due the moment it starts, and the
// encoder adds a lead-in of its own.
Samples MakeDing() {
    Samples out = Silence(2.4);
    for (int n = 0; n < 3; ++n) {
        MixAt(out, Bell(Note(19), 1.4, 0.8), 0.32 * n);  // E6, three strikes
    }
    return out;
}

Samples MakeBugle() {
    // A short call on the notes a natural bugle can play: G4, C5, E5, G5.
    const double g4 = Note(-2), c5 = Note(3), e5 = Note(7), g5 = Note(10);
    struct Step {
        double fHz, fLength;
    };
    const Step call[] = {{g4, 0.18}, {c5, 0.18}, {e5, 0.18}, {g5, 0.42}, {e5, 0.18},
                         {g5, 0.18}, {c5, 0.18}, {e5, 0.18}, {g5, 1.1}};
    Samples out;
    double fAt = 0.0;
    for (const Step& step : call) {
        MixAt(out, Brass(step.fHz, step.fLength * 0.94), fAt);
        fAt += step.fLength;
    }
    MixAt(out, Silence(0.3), fAt);
    return out;
}

Samples MakeWater() {
    CNoise noise;
    const double fSeconds = 5.0;
    Samples out = Silence(fSeconds);
    // The stream: noise through a gently wandering band-pass.
    double fLow = 0.0, fBand = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fCentre =
            900.0 + 500.0 * std::sin(2 * kPi * 0.37 * t) + 250.0 * std::sin(2 * kPi * 1.3 * t);
        const double f = 2.0 * std::sin(kPi * fCentre / kRate);
        const double fHigh = noise.Next() - fLow - 0.6 * fBand;
        fBand += f * fHigh;
        fLow += f * fBand;
        const double fSwell = 0.6 + 0.4 * std::sin(2 * kPi * 0.23 * t + 1.0);
        out[i] = 0.25 * fBand * fSwell;
    }
    // Bubbles: short rising whistles scattered over the stream.
    for (int n = 0; n < 46; ++n) {
        const double fAt = 0.1 + (noise.Next() * 0.5 + 0.5) * (fSeconds - 0.4);
        const double fHz = 500.0 + (noise.Next() * 0.5 + 0.5) * 900.0;
        const double fLength = 0.04 + (noise.Next() * 0.5 + 0.5) * 0.05;
        Samples bubble = Silence(fLength);
        double fPhase = 0.0;
        for (std::size_t i = 0; i < bubble.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            fPhase += 2 * kPi * fHz * (1.0 + 4.0 * t / fLength) / kRate;
            bubble[i] =
                std::sin(fPhase) * std::exp(-t / (fLength * 0.35)) * std::min(1.0, t / 0.002);
        }
        MixAt(out, bubble, fAt, 0.28);
    }
    // It sets in quickly, as an alert must be heard on its second, and fades away slowly.
    const std::size_t nFadeIn = kRate * 3 / 100;
    const std::size_t nFadeOut = kRate * 4 / 10;
    for (std::size_t i = 0; i < nFadeIn; ++i) {
        out[i] *= static_cast<double>(i) / nFadeIn;
    }
    for (std::size_t i = 0; i < nFadeOut; ++i) {
        out[out.size() - 1 - i] *= static_cast<double>(i) / nFadeOut;
    }
    return out;
}

Samples MakeFreshMorning() {
    // A gentle pentatonic tune on soft chimes, each note left to ring.
    const int melody[] = {3, 7, 10, 14, 12, 10, 7, 10, 15, 14, 10, 12, 15};  // semitones from A4
    const double lengths[] = {0.3, 0.3, 0.3, 0.6, 0.3, 0.3, 0.6, 0.3, 0.3, 0.3, 0.3, 0.3, 1.0};
    Samples out;
    double fAt = 0.0;
    for (std::size_t n = 0; n < std::size(melody); ++n) {
        MixAt(out, Bell(Note(melody[n] + 12), 1.8, 0.35), fAt, 0.8);
        MixAt(out, Bell(Note(melody[n]), 1.8, 0.2), fAt, 0.25);
        fAt += lengths[n];
    }
    return out;
}

Samples MakeRing01() {
    // A warm two-tone ring: two bursts of a quick warble, twice.
    Samples burst = Silence(0.9);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A smooth crossfade between the two tones; a hard switch would click 32 times a second.
        const double fWarble = 0.5 + 0.5 * std::tanh(4.0 * std::sin(2 * kPi * 16.0 * t));
        const double fEnvelope = std::min(1.0, t / 0.01) * std::min(1.0, (0.9 - t) / 0.03);
        const double fA = std::sin(2 * kPi * Note(5) * t) + 0.3 * std::sin(2 * kPi * Note(17) * t);
        const double fB = std::sin(2 * kPi * Note(9) * t) + 0.3 * std::sin(2 * kPi * Note(21) * t);
        burst[i] = fEnvelope * (fWarble * fA + (1.0 - fWarble) * fB) * 0.5;
    }
    Samples out;
    for (double fAt : {0.0, 1.1, 2.4, 3.5}) {
        MixAt(out, burst, fAt);
    }
    MixAt(out, Silence(0.2), 4.4);
    return out;
}

Samples MakeRing02() {
    // Knocks on a wooden fish: steady, then quickening to a close.
    CNoise noise;
    const double gaps[] = {0.55, 0.55, 0.55, 0.45, 0.36, 0.29, 0.24, 0.2, 0.2, 0.5};
    Samples out;
    double fAt = 0.0;
    for (double fGap : gaps) {
        MixAt(out, WoodKnock(780.0, noise), fAt);
        fAt += fGap;
    }
    MixAt(out, WoodKnock(700.0, noise), fAt, 1.1);
    MixAt(out, Silence(0.4), fAt);
    return out;
}

bool WriteWav(const std::string& strFile, const Samples& samples) {
    std::ofstream out(strFile, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t nBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put32(36 + nBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(nBytes);
    for (double v : samples) {
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    }
    return static_cast<bool>(out);
}

bool EncodeMp3(const std::string& strWav, const std::string& strMp3) {
    GError* pError = nullptr;
    GstElement* pPipeline = gst_parse_launch(
        "filesrc name=in ! wavparse ! audioconvert ! audioresample ! "
        "audio/x-raw,rate=44100,channels=1 ! "
        "lamemp3enc target=bitrate cbr=true bitrate=128 ! xingmux ! filesink name=out",
        &pError);
    if (pPipeline == nullptr) {
        std::fprintf(stderr, "make_sounds: %s\n", pError ? pError->message : "no pipeline");
        g_clear_error(&pError);
        return false;
    }
    GstElement* pIn = gst_bin_get_by_name(GST_BIN(pPipeline), "in");
    GstElement* pOut = gst_bin_get_by_name(GST_BIN(pPipeline), "out");
    g_object_set(pIn, "location", strWav.c_str(), nullptr);
    g_object_set(pOut, "location", strMp3.c_str(), nullptr);
    gst_object_unref(pIn);
    gst_object_unref(pOut);

    gst_element_set_state(pPipeline, GST_STATE_PLAYING);
    GstBus* pBus = gst_element_get_bus(pPipeline);
    GstMessage* pMessage = gst_bus_timed_pop_filtered(
        pBus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool bOk = pMessage != nullptr && GST_MESSAGE_TYPE(pMessage) == GST_MESSAGE_EOS;
    if (pMessage != nullptr && !bOk) {
        gst_message_parse_error(pMessage, &pError, nullptr);
        std::fprintf(stderr, "make_sounds: %s\n", pError ? pError->message : "error");
        g_clear_error(&pError);
    }
    if (pMessage != nullptr) {
        gst_message_unref(pMessage);
    }
    gst_object_unref(pBus);
    gst_element_set_state(pPipeline, GST_STATE_NULL);
    gst_object_unref(pPipeline);
    return bOk;
}

bool Make(const std::string& strMp3, Samples samples) {
    Normalise(samples);
    const std::string strWav = strMp3 + ".wav";
    const bool bOk = WriteWav(strWav, samples) && EncodeMp3(strWav, strMp3);
    std::remove(strWav.c_str());
    if (!bOk) {
        std::fprintf(stderr, "make_sounds: could not make %s\n", strMp3.c_str());
    }
    return bOk;
}

Samples Tone(double fMs, double fHz) {
    Samples out = Silence(fMs / 1000.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = 0.5 * std::sin(2 * kPi * fHz * static_cast<double>(i) / kRate);
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    gst_init(&argc, &argv);
    if (argc == 5 && std::string(argv[1]) == "--tone") {
        return Make(argv[2], Tone(std::stod(argv[3]), std::stod(argv[4]))) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTDIR | make_sounds --tone FILE MS HZ\n");
        return 2;
    }
    const std::string strDir = argv[1];
    const std::pair<const char*, std::function<Samples()>> sounds[] = {
        {"Ding.mp3", MakeDing},
        {"Bugle.mp3", MakeBugle},
        {"Sound of water.mp3", MakeWater},
        {"Fresh Morning.mp3", MakeFreshMorning},
        {"Ring_01.mp3", MakeRing01},
        {"Ring_02.mp3", MakeRing02},
    };
    for (const auto& [name, make] : sounds) {
        if (!Make(strDir + "/" + name, make())) {
            return 1;
        }
    }
    return 0;
}
