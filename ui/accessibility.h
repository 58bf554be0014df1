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

/// While a message about `field` stands, the field's name begins with the message, then its own name, so
/// a screen reader landing on the field says the message first, then the field; an empty message gives
/// it its own name back. The field is named by its label rather than labelled by it (see
/// field_interface.h): the name is all a screen reader reads before the role and value, and the
/// description comes last, after the value.
void lead_name_with(QWidget* field, const QString& message);

/// A message as it is spoken: without the «» around the option's name and with a comma for the colon,
/// which a screen reader would otherwise name as symbols.
QString spoken_message(const QString& message);
