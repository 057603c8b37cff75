// Writes the example measurement files a new user can load at once:
//   make_examples <output folder>  ->  peltier.txt, seebeck.txt
// The noise comes from a fixed seed and a generator whose output the standard fixes, so every
// run writes the same bytes.

#include "files/measurement_file.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <numbers>
#include <random>
#include <vector>

namespace {

using thermex::data::DATA_T;

// Gaussian noise by Box-Muller on std::mt19937 (std::normal_distribution varies between libraries).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : engine_(seed) {}

    double operator()(double sigma)
    {
        const double u1 = (engine_() + 1.0) / 4294967296.0; // (0, 1]
        const double u2 = engine_() / 4294967296.0;
        return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine_;
};

// The apparatus reports its readings with a fixed resolution.
double quantize(double value, double step)
{
    return std::round(value / step) * step;
}

// Temperatures as the apparatus reports them: reference side T0, measured side T, dT = T - T0.
void setTemperatures(DATA_T &sample, double referenceSide, double difference, Noise &noise)
{
    sample.T2 = quantize(referenceSide + noise(0.02), 0.01);
    sample.T1 = quantize(referenceSide + difference + noise(0.02), 0.01);
    sample.DT = quantize(sample.T1 - sample.T2, 0.01);
}

// The module ran at 3 A until steady; at t = 0 the current was lowered to 0.5 A and the
// temperature difference relaxes as dT(t) = A exp(-beta t) + T_inf.
std::vector<DATA_T> peltierRelaxation()
{
    constexpr int SECONDS = 400;
    constexpr double AMPLITUDE = 12.0; // °C
    constexpr double RATE = 0.02;      // 1/s
    constexpr double FINAL = 1.5;      // °C
    constexpr double CURRENT = 0.5;    // A
    Noise noise(20240611);
    std::vector<DATA_T> samples(SECONDS);
    for (int i = 0; i < SECONDS; ++i) {
        const double time = i + 1;
        DATA_T &sample = samples[i];
        sample.TIME = time;
        setTemperatures(sample, 22.4 + 0.0005 * time, AMPLITUDE * std::exp(-RATE * time) + FINAL, noise);
        sample.CURRENT = quantize(CURRENT + noise(0.002), 0.001);
    }
    return samples;
}

// One side of the module is heated while the other sits on the heat sink; the open-circuit
// thermovoltage follows the temperature difference with the module's Seebeck coefficient.
std::vector<DATA_T> seebeckHeating()
{
    constexpr int SECONDS = 600;
    constexpr double FINAL_DIFFERENCE = 42.0; // °C
    constexpr double HEATING_TIME = 220.0;    // s
    constexpr double COEFFICIENT = 1.25;      // mV/°C: 50 mV at 40 °C
    constexpr double OFFSET = 0.15;           // mV, amplifier offset
    Noise noise(20240612);
    std::vector<DATA_T> samples(SECONDS);
    for (int i = 0; i < SECONDS; ++i) {
        const double time = i + 1;
        DATA_T &sample = samples[i];
        sample.TIME = time;
        const double difference = 0.3 + FINAL_DIFFERENCE * (1 - std::exp(-time / HEATING_TIME));
        setTemperatures(sample, 21.8 + 0.002 * time, difference, noise);
        sample.THERMOF = quantize(COEFFICIENT * sample.DT + OFFSET + noise(0.05), 0.01);
    }
    return samples;
}

bool write(const std::filesystem::path &file, bool peltier, const std::vector<DATA_T> &samples)
{
    const thermex::files::SaveResult saved = thermex::files::writeMeasurementFile(file, peltier, samples);
    if (!saved.ok)
        std::cerr << saved.error << '\n';
    return saved.ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_examples <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool written = write(folder / "peltier.txt", true, peltierRelaxation()) &&
                         write(folder / "seebeck.txt", false, seebeckHeating());
    return written ? 0 : 1;
}
