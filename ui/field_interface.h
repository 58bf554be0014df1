// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QLineEdit;

/// What assistive technology is told of an option field: Qt's own line edit as far as it goes, text,
/// caret, selection and editing, and one run of text attributes over the whole text. Qt 6.4 reports a
/// line edit's attributes as an empty run at each offset, which Orca 43 joins into one run that stops a
/// character short: it read "300" as "30".
///
/// Named by the label whose buddy it is, and not labelled by it (the label still says it labels the
/// field): Orca 48 keeps the label it has read of a field for up to a minute and says it before the
/// field's name where the two differ, so a message leading the name (lead_name_with) came after a
/// label read before it. With no label to keep, Orca 43 and 48 both read the name alone.
QAccessibleInterface* make_field_interface(QLineEdit* field);
