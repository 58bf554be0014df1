// SPDX-License-Identifier: MIT
#pragma once

class QAbstractEventDispatcher;

/// The widget tests' main: the offscreen platform unless the caller's environment names one (ctest
/// sets it, but listing the tests must not need a display either), `dispatcher` installed for the
/// application where not null (it takes it), the application, the program's language, Qt's texts in it
/// and its font, as the program sets them; then every test. Returns the tests' exit code.
int run_widget_tests(int& argc, char** argv, QAbstractEventDispatcher* dispatcher = nullptr);
