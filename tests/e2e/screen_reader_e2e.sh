#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program heard through a real screen reader, as a blind user meets it: an X server, a D-Bus session
# and an accessibility bus of the test's own, speech-dispatcher writing every utterance to a file instead
# of a sound card, and Orca switched on after the program, which is started without any accessibility
# setting. The keyboard alone (xdotool) goes through a rejected option, a start, the zoom to its bound
# and a pan; each step waits, with a deadline, for what Orca says. At the end Orca's own log must hold no
# error about the program, its closing included.
# Usage: screen_reader_e2e.sh PROGRAM X11_CLOSE [en|it]   (it: Orca and its voice in Italian)
#   E2E_KEEP=DIR keeps Orca's log (orca.log) and the utterances (spoken) of a passing run in DIR.
#   (needs Xvfb, xdotool, dbus-daemon, at-spi2-core, orca, speech-dispatcher: scripts/install-deps.sh test)
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/lib/e2e.sh"
source "$here/../../scripts/lib/xvfb.sh"
source "$here/../../scripts/lib/orca.sh"
source "$here/../../scripts/lib/generation.sh"
program=$1
closer=$2
language=${3:-en}
# Orca answers within a second here; a loaded two-core machine takes several.
deadline=20
# Its start (Python, then every application's tree) takes the longest: half a minute when loaded.
start_deadline=90

require_tools Xvfb xdotool dbus-daemon dbus-send orca speech-dispatcher /usr/libexec/at-spi-bus-launcher \
  /usr/lib/speech-dispatcher-modules/sd_generic

load_controls
make_work_dir
# Orca first, before the buses it talks to go.
stop_on_exit orca_pid app_pid speechd_pid launcher_pid bus_pid xvfb_pid
show_on_failure "$work/spoken" "what was said (language, text)"
show_on_failure "$work/app.log" "program output"
show_on_failure "$work/orca.out" "Orca's output"
on_failure show_orca_log

# Nothing from the caller's desktop: a home, settings and session bus of our own; no accessibility
# setting for the program, which must find the bridge on by itself.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE QT_ACCESSIBILITY \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON SPEECHD_ADDRESS LANGUAGE LC_ALL LC_MESSAGES
case $language in
  en) orca_lang=(LANG=C.UTF-8) ;;
  it)
    # Orca's own words in Italian need the locale, made here if the system has not got it.
    if ! locale -a 2>/dev/null | grep -qix 'it_IT.utf8'; then
      mkdir -p "$work/locale"
      localedef -i it_IT -f UTF-8 "$work/locale/it_IT.UTF-8" 2>"$work/localedef.log" ||
        fail "no Italian locale: $(cat "$work/localedef.log")"
      export LOCPATH=$work/locale
    fi
    orca_lang=(LANG=it_IT.UTF-8)
    ;;
  *) fail "unknown language $language" ;;
esac

# What in Orca's log tells of a fault.
orca_errors='ERROR|bad content|Could not process|potentially-\)defunct|Traceback'
show_orca_log() {
  [ -s "$work/orca.log" ] || return 0
  echo "--- Orca's log, its speech and errors:" >&2
  grep -E "SPEECH OUTPUT|$orca_errors" "$work/orca.log" |
    tail -n 60 >&2
}

start_xvfb "$work" || fail "no X server"
start_session_bus || fail "no D-Bus session"
start_a11y_bus || fail "no accessibility bus: $(cat "$work/launcher.log")"
start_speech || fail "no speech-dispatcher: $(cat "$work/speechd.out")"

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window "$app_pid" || fail "the program's window did not show"
# The window has the focus, as on a desktop, when the screen reader comes.
xdotool windowfocus --sync "$window"

if [ "$language" = en ]; then selected=selected; else selected=selezionato; fi
text_role=$(role_name "$language" text)
notification=$(role_name "$language" notification)
push_button=$(role_name "$language" "push button")
echo "Orca $(orca_generation), at-spi 2.$(atspi_generation): a button is read as \"$push_button\""

spoken_mark
start_orca "${orca_lang[@]}"
case $language in
  en) on="Screen reader on" ;;
  it) on="Lettore schermo attivo" ;;
esac
wait_spoken "$start_deadline" "$on" || { orca_gone; fail "Orca did not start"; }

# expect_in_order WHAT TEXT...: each TEXT said since the last mark, each after the one before it (in the
# same utterance or a later one: Orca 43 says a notification's role and name as one, Orca 48 as two).
expect_in_order() {
  local what=$1 rest text
  expect "$@"
  shift
  rest=$(spoken_since_mark | tr '\n' ' ')
  for text in "$@"; do
    [[ $rest == *"$text"* ]] || fail "$what: '$text' was not said after what comes before it"
    rest=${rest#*"$text"}
  done
}
# type_over TEXT: selects the focused field's text and types TEXT over it, a key at a time.
type_over() {
  local i
  settle
  xdotool key --clearmodifiers ctrl+a
  for ((i = 0; i < ${#1}; i++)); do
    settle
    xdotool type "${1:i:1}"
  done
}
# never_said WHAT TEXT: no utterance since the last mark contains TEXT.
never_said() {
  ! spoken_since_mark | grep -qiF -- "$2" || fail "$1: said '$2'"
}


# Orca first presents the window and the focus in it, by the window's name.
expect "Orca on" "Attrazione, versione 4." "INIZIO $push_button"
never_said "the window's name" "greater"

# The window's name, the caption as a person reads it: Orca+KP_Enter reads the title.
keys Insert+KP_Enter
# The voice gets it sentence by sentence.
expect "the title (Insert+KP_Enter)" "Attrazione, versione 4." "Usa le frecce direzionali per muovere la visuale, ora con zoom"
never_said "the title" "greater"

keys Tab
# Its whole value: Qt 6.4's own text attributes made Orca 43 read "300" as "30".
expect "Tab into the first field" "Quanti asteroidi $text_role" "300 $selected" "max 350"

# 400 asteroids, then Return on INIZIO, a few seconds after the Tab above read the field: the message
# before the field's role and value, and before anything else of the field, the label included (Orca 48
# keeps for a minute the label it read of a field, and said it first); its quotes unnamed; once.
message="Quanti asteroidi, inserire un numero intero da 0 a 360."
spoken_mark
type_over 400
keys shift+Tab
expect "Shift+Tab" "INIZIO $push_button"
keys Return
wait_spoken "$deadline" "$message" || { orca_gone; fail "a rejected 400: not said: '$message'"; }
before=$(spoken_since_mark | tr '\n' ' ')
before=${before%%"$message"*}
[[ $before != *"Quanti asteroidi"* ]] || fail "a rejected 400: the label was said before the message ('$before')"
expect_in_order "a rejected 400" "$message" "Quanti asteroidi $text_role" "400 $selected"
never_said "a rejected 400" "angle bracket"
never_said "a rejected 400" "«"
[ "$(spoken_since_mark | grep -cF "inserire un numero intero")" -eq 1 ] || fail "the message was said more than once"

# Put right and started: the focus on OPZIONI, then what is in play.
type_over 300
keys shift+Tab
expect "Shift+Tab" "INIZIO $push_button"
keys Return
expect_in_order "a start" "OPZIONI $push_button" "$notification" "Avviato, 1 stella, 300 asteroidi"

# Zoom out: each press says the step, without leaving the button.
keys Tab
expect "Tab onto Zoom -" "Zoom meno $push_button" "Dimezza l'immagine"
keys space
expect_in_order "a zoom press" "$notification" "Zoom, meno 1"
# Nine more, quickly: told once, by the outcome, the bound with it.
keys space space space space space space space space space
expect "the zoom at its bound" "Zoom, meno 10" "Zoom meno non disponibile"
# On the way back, the button is read unavailable once, with why.
keys Tab
expect "Tab onto Zoom +" "Zoom più $push_button"
keys shift+Tab
expect "back on Zoom -" "Zoom meno $push_button" "L'immagine è già la più piccola"
if [ "$language" = it ]; then
  [ "$(spoken_since_mark | grep -ciF "non disponibile")" -le 1 ] || fail "'non disponibile' said twice"
fi

# An arrow pans; once it is up, where the view is.
keys Right
expect_in_order "an arrow pan" "$notification" "Visuale 100 a destra"

# Closed: Orca is stopped after the program has gone, and its log is read whole.
closed_at=$(date +%H:%M:%S.%N)
close_program "$closer"
# Orca is done with the program's last events once it has used no CPU for half a second.
wait_idle "$orca_pid" "$deadline" || fail "Orca stays busy after the program closed"
kill -TERM "$orca_pid"
poll_until "$deadline" process_ended "$orca_pid" || fail "Orca did not stop"
wait "$orca_pid" 2>/dev/null || true
orca_pid=
grep -q "SPEECH OUTPUT: '.*Avviato, 1 stella" "$work/orca.log" || fail "Orca's log lacks its speech"
# Orca may still be handling the program's last events as its objects vanish, and then notes, stamped
# with the time, that the application no longer answers: only from the close on is that no fault.
except_gone_after_close() {
  awk -v closed="$closed_at" '
    function seconds(clock, part) { split(clock, part, ":"); return part[1] * 3600 + part[2] * 60 + part[3] }
    BEGIN { close_time = seconds(closed) }
    $1 ~ /^[0-9][0-9]:[0-9][0-9]:[0-9.]+$/ && /ERROR: (\[DEAD\] no longer exists|Could not get name of script app)/ {
      since = seconds($1) - close_time
      if (since < -43200) since += 86400  # past midnight
      if (since >= 0) next
    }
    { print }'
}
# The rejection came while Orca still kept what it had read on the Tab into the field: else the case of
# a label read just before was not tried.
if awk -v dropped="$(orca_drops_kept_labels)" '
    /SPEECH OUTPUT: .Quanti asteroidi/ && !read { read = 1; next }
    read && dropped != "" && index($0, dropped) { kept = 0; exit }
    read && /SPEECH OUTPUT: .*inserire un numero intero/ { kept = 1; exit }
    END { exit !kept }' "$work/orca.log"; then
  echo "the rejection came while Orca kept the label it read on the Tab"
else
  fail "Orca dropped what it kept between the Tab and the rejection: a label read before was not tried"
fi
errors=$(grep -E "$orca_errors" "$work/orca.log" | except_gone_after_close || true)
[ -z "$errors" ] || fail "Orca's log has errors: $errors"
echo "Orca's log: no error"
if [ -n "${E2E_KEEP:-}" ]; then
  cp "$work/orca.log" "$work/spoken" "$E2E_KEEP/"
fi
echo PASS
