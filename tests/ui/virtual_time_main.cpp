// SPDX-License-Identifier: MIT
// The widget tests that run on virtual time: the application's timers fire only when a test moves the
// time on (VirtualTimeDispatcher), so they cannot share the process with the tests on real time.
#include "virtual_time.h"
#include "widget_test_run.h"

int main(int argc, char** argv)
{
    return run_widget_tests(argc, argv, new VirtualTimeDispatcher);
}
