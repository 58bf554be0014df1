// SPDX-License-Identifier: MIT
#include "widget_test_run.h"

// Passes the command line to run_widget_tests, whose result becomes the exit status.
int main(int argc, char** argv)
{
    return run_widget_tests(argc, argv);
}
