// SPDX-License-Identifier: MIT
#pragma once

class QAccessibleInterface;
class QLineEdit;

/// What assistive technology is told of an option field: Qt's own line edit as far as it goes, text,
/// caret, selection and editing, and one run of text attributes over the whole text. Qt 6.4 reports a
/// line edit's attributes as an empty run at each offset, which Orca 43 joins into one run that stops a
/// character short: it read "300" as "30".
QAccessibleInterface* make_field_interface(QLineEdit* field);
