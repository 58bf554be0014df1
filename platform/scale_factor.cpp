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

bool sane_screen_scale_factors(std::string_view list)
{
    // As Qt splits it: entries at each ';', the factor after an entry's last '='.
    while (true) {
        const size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        const size_t equals = entry.rfind('=');
        if (!sane_scale_factor(equals == std::string_view::npos ? entry : entry.substr(equals + 1))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        list.remove_prefix(end + 1);
    }
}

void refuse_insane_scale_factors()
{
    const auto refuse = [](const char* name, bool (*sane)(std::string_view)) {
        const char* value = std::getenv(name);
        // Empty is as good as unset, to Qt too.
        if (value == nullptr || *value == '\0' || sane(value)) {
            return;
        }
        std::fprintf(stderr, "attrazione: %s \"%s\" ignored, as a scale factor is a number from %g to %g\n",
                     name, value, MIN_SCALE_FACTOR, MAX_SCALE_FACTOR);
#ifdef _WIN32
        _putenv_s(name, "");
#else
        unsetenv(name);
#endif
    };
    refuse("QT_SCALE_FACTOR", [](std::string_view text) { return sane_scale_factor(text).has_value(); });
    refuse("QT_SCREEN_SCALE_FACTORS", sane_screen_scale_factors);
}

}  // namespace platform
