// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QLabel;
class QWidget;

/// Registers, once for the application, what assistive technology is told of the window's own widgets:
/// the main window is a frame, the canvas a picture, an AlertLabel an alert, a PushButton a button that
/// may be unavailable, an Announcer a notification.
/// Call it before any of them is created.
void install_accessible_interfaces();

/// The label beside `field` whose buddy it is, as Qt finds a field's name; null if it has none.
QLabel* label_of(const QWidget* field);

/// Names a field and its label (its buddy) as a person would say them, for a label whose symbols a voice
/// would misread ("N° stelle"); the visible text stays.
void set_spoken_name(QWidget* field, const QString& spoken);

/// While a message about `field` stands, its label's accessible name begins with the message and the
/// field's own name is the message, so a screen reader landing on the field says the message first, then
/// the field; an empty message gives both their own names back. Orca reads a field by its label and by
/// its name where the two differ, and its description last, after the value.
void lead_label_with(QWidget* field, const QString& message);

/// A message as it is spoken: without the «» around the option's name and with a comma for the colon,
/// which a screen reader would otherwise name as symbols.
QString spoken_message(const QString& message);
