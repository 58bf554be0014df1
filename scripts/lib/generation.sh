# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the helpers and tests that meet a desktop of more than one generation: what the tests see
# differ between Debian 12's desktops (mutter 43, KWin 5.27, Orca 43, at-spi 2.46), Debian 13's (mutter
# 48, KWin 6.3, Orca 48, at-spi 2.56) and Ubuntu 24.04's (mutter 46, KWin 5.27 with Xwayland 23, Orca 46,
# at-spi 2.52), written here once and asked for by name. Each version is the installed program's own,
# read once per script.
#
# mutter 44 and later draw the title bars of X11 windows in a client of their own (mutter-x11-frames),
# whose frame windows carry the program's caption too: wait_for_window (xvfb.sh) finds the program's
# window by its process as well as by its caption, on every X server alike, so that needs no question.
# Orca 48 says a notification's role apart from its line: the screen reader test matches what is said in
# order across utterances (expect_in_order), the same for both, so that needs none either.

# major_of COMMAND...: the first number of the first "N.N" that COMMAND prints.
major_of() { "$@" 2>/dev/null | grep -oE '[0-9]+\.[0-9]+' | head -n1 | cut -d. -f1; }
# minor_of COMMAND...: the second number of it.
minor_of() { "$@" 2>/dev/null | grep -oE '[0-9]+\.[0-9]+' | head -n1 | cut -d. -f2; }

generation_mutter=''
# mutter_generation: mutter's major version (43, 48).
mutter_generation() {
  [ -n "$generation_mutter" ] || generation_mutter=$(major_of mutter --version)
  echo "$generation_mutter"
}
# mutter_x11_rounding SCALE: how many pixels more than it asks for mutter may give an X11 window at the
# integer monitor scale SCALE. mutter 48 keeps X11 windows in its logical pixels (its Xwayland native
# scaling) and rounds an odd size up to whole ones: a window asking 1350 x 945 pixels at scale 2 gets
# 1350 x 946. mutter 43 gives what is asked.
mutter_x11_rounding() {
  if [ "$(mutter_generation)" -ge 48 ]; then echo $(($1 - 1)); else echo 0; fi
}

generation_kwin=''
# kwin_generation: KWin's major version (5, 6). Its packaged binary may not start here (a file
# capability a container refuses): a plain copy tells it.
kwin_generation() {
  if [ -z "$generation_kwin" ]; then
    local copy
    copy=$(mktemp)
    cp "$(command -v kwin_wayland)" "$copy"
    chmod 755 "$copy"
    generation_kwin=$(major_of "$copy" --version)
    rm -f "$copy"
  fi
  echo "$generation_kwin"
}
# kwin_window_list: the `workspace` function of KWin's scripting that lists the windows (KWin 6 renamed
# clientList to windowList).
kwin_window_list() { if [ "$(kwin_generation)" -ge 6 ]; then echo windowList; else echo clientList; fi; }
# kwin_starts_xwayland_at_once: KWin 5 starts its Xwayland with itself, the display on Xwayland's command
# line; KWin 6 listens on the X11 socket itself and starts Xwayland for the first X client.
kwin_starts_xwayland_at_once() { [ "$(kwin_generation)" -lt 6 ]; }
# kwin_has_screenshots: KWin's screenshot API (ScreenShot2) is there. It needs OpenGL compositing, which
# KWin 5's virtual backend offers through Mesa; KWin 6's composites with QPainter alone without a GPU.
kwin_has_screenshots() { [ "$(kwin_generation)" -lt 6 ]; }

generation_xwayland=''
# xwayland_generation: Xwayland's major version (22, 23, 24), which it prints on standard error.
xwayland_generation() {
  [ -n "$generation_xwayland" ] || generation_xwayland=$(major_of sh -c 'Xwayland -version 2>&1')
  echo "$generation_xwayland"
}
# kwin_xwayland_without_glamor: KWin's Xwayland must draw without glamor (XWAYLAND_NO_GLAMOR). KWin 5's
# virtual backend offers dmabuf feedback naming no device ("Failed to fetch DRM device" in its log),
# and Xwayland 23 (Ubuntu 24.04's 23.2, beside KWin 5.27) then crashes as it starts (a segmentation
# fault at address 0x8); Xwayland 22 (Debian 12's) starts, and so does Xwayland 24 beside KWin 6.
kwin_xwayland_without_glamor() { [ "$(kwin_generation)" -lt 6 ] && [ "$(xwayland_generation)" -ge 23 ]; }

generation_orca=''
# orca_generation: Orca's major version (43, 48).
orca_generation() {
  [ -n "$generation_orca" ] || generation_orca=$(major_of orca --version)
  echo "$generation_orca"
}

# orca_drops_kept_labels: the line of Orca's debug log that says it dropped what it keeps of objects
# across events, the label it read of a field among them; empty where Orca keeps none. Orca 48 keeps a
# field's label until that happens, every minute and on a change of children, and says it before the
# field's name where the two differ; Orca 43 reads the label anew each time.
orca_drops_kept_labels() {
  if [ "$(orca_generation)" -ge 48 ]; then echo "AXUtilities: Clearing cache"; fi
}

generation_atspi=''
# atspi_generation: at-spi's minor version (46, 56), from the package database: neither its bus launcher
# nor its library tells it (Debian 13 renamed the library's package for the 64-bit time_t move).
atspi_generation() {
  if [ -z "$generation_atspi" ]; then
    # shellcheck disable=SC2016 # dpkg-query's own field syntax
    generation_atspi=$(minor_of dpkg-query -W -f '${Version}\n' libatspi2.0-0t64 libatspi2.0-0)
  fi
  echo "$generation_atspi"
}
# role_name LANGUAGE ROLE: the word Orca speaks for at-spi's role ROLE ("push button", "text",
# "notification") in LANGUAGE (en, it): at-spi's name of the role, from at-spi's own catalogue. at-spi
# 2.56 renamed "push button" to "button", and its Italian catalogue has no word for the new name; Ubuntu
# 24.04's Italian catalogue (in its language pack) has no role names at all. The Italian locale is
# LOCPATH's where the test made one.
role_name() {
  local role=$2 locale=C.UTF-8
  [ "$role" != "push button" ] || [ "$(atspi_generation)" -lt 56 ] || role=button
  [ "$1" != it ] || locale=it_IT.UTF-8
  LC_ALL=$locale LANGUAGE='' gettext -d at-spi2-core "$role"
}

# qt_generation PROGRAM: the Qt that PROGRAM runs with, major.minor ("6.4", "6.8"), from the Qt Core
# library the dynamic linker gives it.
qt_generation() {
  local core
  core=$(ldd "$1" 2>/dev/null | sed -n 's/^[[:space:]]*libQt6Core\.so\.6 => \([^ ]*\) .*/\1/p')
  [ -n "$core" ] || return 1
  readlink -f "$core" | sed -n 's/.*libQt6Core\.so\.\([0-9]*\.[0-9]*\).*/\1/p'
}
# qt_at_least PROGRAM VERSION: PROGRAM runs with Qt VERSION (major.minor) or later.
qt_at_least() {
  local have
  have=$(qt_generation "$1") || return 1
  [ "$(printf '%s\n' "$2" "$have" | sort -V | head -n1)" = "$2" ]
}
# qt_title_bar_brings_mesa PROGRAM: Qt's own Wayland title bar, where the compositor draws none, loads
# Mesa's GL: Qt 6.4's (bradient) does; Qt 6.8's (adwaita, on GNOME) does not.
qt_title_bar_brings_mesa() { ! qt_at_least "$1" 6.8; }
# qt_raises_screen_factors PROGRAM: Qt raises a factor of QT_SCREEN_SCALE_FACTORS below 1 to 1 (Qt 6.8
# rounds the screen factors it reads with its rounding policy, which keeps none below 1); Qt 6.4 takes it.
qt_raises_screen_factors() { qt_at_least "$1" 6.8; }
