// SPDX-License-Identifier: MIT
#include "ui/page_accessibility.h"

void mirror_controls_to_page(QWidget* /*window*/) {}
