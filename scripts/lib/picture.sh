# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # its functions set variables for the scripts that source it
# Sourced by the scripts that look at the program's picture in screenshots: colour_pixels,
# colour_areas, panel_level, and the check of the typed scenario, typed_scenario_starts. Needs ImageMagick, and
# e2e.sh sourced before it.

# colour_pixels FILE COLOUR [WxH+X+Y]: how many pixels of the picture in FILE (or of that box of it)
# are COLOUR ('#C0C0C0'). The other colours go through a third one first, so that black can be counted
# too.
colour_pixels() {
  local crop=()
  [ -z "${3:-}" ] || crop=(-crop "$3" +repage)
  convert "$1" "${crop[@]}" -alpha off -fill '#010203' +opaque "$2" -fill white -opaque "$2" \
    -fill black -opaque '#010203' -colorspace gray -format '%[fx:round(mean * w * h)]' info:
}

# colour_areas FILE COLOUR: how many separate areas (8-connected) of COLOUR the picture in FILE has.
colour_areas() {
  convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
    -define connected-components:verbose=true -connected-components 8 null: | grep -c 'srgb(255,255,255)' || true
}

# panel_level FILE: how light the options panel's background is in FILE, a screenshot of the client
# area, from 0 (black) to 255 (white): a point beside "Gravita' stelle" (the panel starts at x 856).
# Light under the default palette, dark under a dark one; black where the panel is not drawn yet.
panel_level() {
  convert "$1" -crop 1x1+875+140 -format '%[fx:round(255 * luminance)]' info:
}

# The field the scenario plays on: the picture inside its border and left of the panel, in the client
# area.
field_box=840x690+4+4

# typed_scenario_starts SHOOT: types 0 asteroids and 30 stars into the options panel and presses INIZIO
# as a user does, through the caller's type_into NAME TEXT and press NAME (NAME a control's object
# name), then waits up to 10 s for the field, as SHOOT FILE writes it into FILE (field_box of the
# client area), to show 30 stars and no asteroid; fails otherwise. Where stars overlap, their discs
# merge: at least 10 separate ones count, where the default options give one.
typed_scenario_starts() {
  scenario_shoot=$1
  type_into Text1 0   # "Quanti asteroidi"
  type_into Text3 30  # "N° stelle"
  press cmdOrbit      # INIZIO
  stars='' silver=''
  poll_until 10 typed_scenario_shown ||
    fail "after typing 0 asteroids and 30 stars and INIZIO: $stars stars, $silver silver pixels"
  echo "typed 0 asteroids and 30 stars, INIZIO: $stars separate stars, no asteroid"
}
# shellcheck disable=SC2154 # work is make_work_dir's
typed_scenario_shown() {
  local file=$work/field.png
  "$scenario_shoot" "$file" || return 1
  stars=$(colour_areas "$file" '#FFFF00')
  silver=$(colour_pixels "$file" '#C0C0C0')
  [ "$stars" -ge 10 ] && [ "$silver" -eq 0 ]
}
