// SPDX-License-Identifier: MIT
#pragma once

/// Around the making of the QApplication: Qt's messages are held meanwhile, and where Qt finds no
/// display it can use (DISPLAY or WAYLAND_DISPLAY pointing nowhere, an unknown QT_QPA_PLATFORM), which
/// it would end with a fatal message and an abort (a core dump), the program prints one line saying so
/// and exits with status 1 instead. One at a time.
class DisplayFailureGuard {
  public:
    /// `argc` and `argv` as main() has them: the line names a -platform and a -display argument.
    DisplayFailureGuard(int argc, char** argv);
    /// Calls started() if it was not.
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;

    /// The application object is made: the handler Qt had comes back, and the held messages go to it.
    void started();

  private:
    bool m_guarding = false;
};
