// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QRect>

#include <optional>
#include <ostream>

/// What assistive technology is told of a control, through QAccessible.
struct Told {
    QAccessible::Role role;
    const char* name;
    const char* description;
};

/// One control of the window as it opens: where it is and what it shows (the layout tests), and what
/// assistive technology is told of it (the accessibility tests).
struct Control {
    const char* name;    ///< the object name
    const char* parent;  ///< "" for the window itself
    QRect box;           ///< relative to the parent
    const char* text;    ///< what it shows: a field's text, a frame's title; "" where nothing is written
    bool visible;
    /// None for the frame and the labels but Label3: their names are their texts, told with their
    /// fields.
    std::optional<Told> told;
};

inline void PrintTo(const Control& control, std::ostream* out)
{
    *out << control.name;
}

/// The window's caption as it has always read, spaces, smiley and all: the one copy the tests and the
/// end-to-end scripts check the program against.
inline constexpr const char* CAPTION =
    "Attrazione >>>>>> Versione  4 - USA LE FRECCIE DIREZIONALI PER MUOVERE LA VISUALE ;) ORA CON ZOOM !!!";

/// Every control, in the order the window makes them. The visible texts stay as they are (the layout
/// test checks them); some controls are named as a screen reader should say them ("Numero di stelle"
/// for "N° stelle", "Zoom meno" for "Zoom -"; the Names tests check those).
// clang-format off
inline const Control CONTROLS[] = {
    {"canvas",    "",       {0, 0, 1000, 700},  "", true,
     Told{QAccessible::Graphic, "Universo", ""}},
    {"Frame1",    "",       {856, 0, 145, 273}, "Opzioni", true, std::nullopt},
    {"Text1",     "Frame1", {56, 24, 25, 19},   "300", true,
     Told{QAccessible::EditableText, "Quanti asteroidi", "max 350"}},
    {"Label1",    "Frame1", {8, 24, 49, 25},    "Quanti asteroidi", true, std::nullopt},
    {"Label4",    "Frame1", {88, 24, 49, 17},   "max 350", true, std::nullopt},
    {"Text2",     "Frame1", {88, 56, 49, 19},   "3000", true,
     Told{QAccessible::EditableText, "Gravita' stelle", ""}},
    {"Label2",    "Frame1", {8, 56, 81, 25},    "Gravita' stelle", true, std::nullopt},
    {"Text3",     "Frame1", {56, 88, 25, 19},   "1", true,
     Told{QAccessible::EditableText, "Numero di stelle", "max 30"}},
    {"Label3",    "Frame1", {8, 88, 81, 25},    "N\u00B0 stelle", true,
     Told{QAccessible::StaticText, "Numero di stelle", ""}},
    {"Label7",    "Frame1", {88, 88, 49, 17},   "max 30", true, std::nullopt},
    {"Text4",     "Frame1", {88, 120, 25, 19},  "3", true,
     Told{QAccessible::EditableText, "Velocita' minima asteroidi", ""}},
    {"Label5",    "Frame1", {8, 120, 81, 25},   "Velocita' minima asteroidi", true, std::nullopt},
    {"Text5",     "Frame1", {88, 160, 25, 19},  "1", true,
     Told{QAccessible::EditableText, "Grandezza universo", ""}},
    {"Label6",    "Frame1", {8, 160, 73, 25},   "Grandezza universo", true, std::nullopt},
    {"Check1",    "Frame1", {16, 200, 121, 17}, "Rinascita asteroidi ", true,
     Told{QAccessible::CheckBox, "Rinascita asteroidi ", "Opzione non disponibile"}},
    {"Check2",    "Frame1", {16, 224, 121, 41}, "Gravita' proporzianale alla massa delle stelle", true,
     Told{QAccessible::CheckBox, "Gravita' proporzianale alla massa delle stelle", ""}},
    {"cmdOrbit",  "",       {952, 272, 49, 25}, "INIZIO", true,
     Told{QAccessible::Button, "INIZIO", ""}},
    {"Command3",  "",       {856, 272, 97, 25}, "Chiudi Opzioni", false,
     Told{QAccessible::Button, "Chiudi Opzioni", ""}},
    {"opz",       "",       {944, 0, 57, 25},   "OPZIONI", false,
     Told{QAccessible::Button, "OPZIONI", ""}},
    {"Command1",  "",       {912, 328, 49, 25}, "Zoom -", true,
     Told{QAccessible::Button, "Zoom meno", "Dimezza l'immagine"}},
    {"Command2",  "",       {912, 352, 49, 25}, "Zoom +", true,
     Told{QAccessible::Button, "Zoom pi\u00F9", "Raddoppia l'immagine"}},
    // No size, hidden until it has a line to say; nameless until then.
    {"announcer", "",       {0, 0, 0, 0},       "", false,
     Told{QAccessible::Notification, "", ""}},
};
// clang-format on
