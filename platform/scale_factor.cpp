// SPDX-License-Identifier: MIT
#include "platform/scale_factor.h"

#include "platform/text_number.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

std::optional<double> sane_scale_factor(std::string_view text)
{
    // Qt reads the C locale's decimal point only: a comma would leave Qt's factor unread.
    if (text.find(',') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> value = text_to_double(text);
    if (!value || *value < MIN_SCALE_FACTOR || *value > MAX_SCALE_FACTOR) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<double>> sane_screen_scale_factors(std::string_view list)
{
    // As Qt splits it: entries at each ';', the factor after an entry's last '='.
    std::vector<double> factors;
    while (true) {
        const size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        const size_t equals = entry.rfind('=');
        const std::optional<double> factor =
            sane_scale_factor(equals == std::string_view::npos ? entry : entry.substr(equals + 1));
        if (!factor) {
            return std::nullopt;
        }
        factors.push_back(*factor);
        if (end == std::string_view::npos) {
            return factors;
        }
        list.remove_prefix(end + 1);
    }
}

ScaleFactorRefusal refused_scale_factors(const char* global, const char* screens)
{
    // Empty is as good as unset, to Qt too.
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    ScaleFactorRefusal refusal;
    std::optional<std::vector<double>> screenFactors;
    if (set(screens)) {
        screenFactors = sane_screen_scale_factors(screens);
        refusal.screens = !screenFactors;
    }
    if (set(global)) {
        const std::optional<double> factor = sane_scale_factor(global);
        refusal.global = !factor;
        for (const double screen : screenFactors.value_or(std::vector<double>())) {
            const double product = screen * factor.value_or(1);
            refusal.global = refusal.global || product < MIN_SCALE_FACTOR || product > MAX_SCALE_FACTOR;
        }
    }
    return refusal;
}

void refuse_insane_scale_factors()
{
    constexpr const char* GLOBAL = "QT_SCALE_FACTOR";
    constexpr const char* SCREENS = "QT_SCREEN_SCALE_FACTORS";
    const ScaleFactorRefusal refusal = refused_scale_factors(std::getenv(GLOBAL), std::getenv(SCREENS));
    const auto refuse = [](const char* name) {
        std::fprintf(stderr,
                     "attrazione: %s \"%s\" ignored, as a scale factor (QT_SCALE_FACTOR, times each of "
                     "QT_SCREEN_SCALE_FACTORS) is a number from %g to %g\n",
                     name, std::getenv(name), MIN_SCALE_FACTOR, MAX_SCALE_FACTOR);
#ifdef _WIN32
        _putenv_s(name, "");
#else
        unsetenv(name);
#endif
    };
    if (refusal.screens) {
        refuse(SCREENS);
    }
    if (refusal.global) {
        refuse(GLOBAL);
    }
}

}  // namespace platform
