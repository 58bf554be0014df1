// SPDX-License-Identifier: MIT
#include "platform/page_live_region.h"

#include <emscripten.h>

#include <string>

namespace {

// clang-format off
EM_JS(void, page_say, (const char* line, int assertive), {
    const page = globalThis.attrazione;
    if (page && typeof page.say === 'function') {
        page.say(UTF8ToString(line), assertive ? 'assertive' : 'polite');
    }
});
// clang-format on

}  // namespace

namespace platform {

void say_in_page(std::string_view line, Urgency urgency)
{
    const std::string text(line);
    page_say(text.c_str(), urgency == Urgency::Alert ? 1 : 0);
}

}  // namespace platform
