#include "platform/wayland_decorations.h"

namespace platform {

bool compositor_draws_title_bars()
{
    return false;
}

void skip_unseen_title_bar() {}

}  // namespace platform
