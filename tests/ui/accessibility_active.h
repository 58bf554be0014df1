// SPDX-License-Identifier: MIT
#pragma once

/// Turns Qt's accessibility on or off as a screen reader's arrival would: only while it is on does
/// QAccessible::updateAccessibility hand events to an installed update handler. Qt has no public call
/// for this; its own tests use the platform's private one, and so do these.
void set_accessibility_active(bool active);
