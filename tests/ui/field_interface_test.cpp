// SPDX-License-Identifier: MIT
// What assistive technology is told of an option field through its own interface: the text attributes
// as one run over the whole text (Qt 6.4's empty runs made Orca 43 drop the last character), and the
// text, caret, selection and editing as Qt's line edit gives them.
#include "ui/accessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Field {
    QWidget panel;
    QLineEdit* edit = new QLineEdit(QStringLiteral("300"), &panel);
    QLabel* label = new QLabel(QStringLiteral("Quanti asteroidi"), &panel);

    Field()
    {
        install_accessible_interfaces();
        label->setBuddy(edit);
        edit->setGeometry(56, 24, 25, 19);
        edit->setTextMargins(0, 0, 0, 0);
        panel.show();
    }
    QAccessibleInterface* iface() const { return QAccessible::queryAccessibleInterface(edit); }
};

TEST(FieldInterface, AttributesAreOneRunOverTheWholeText)
{
    Field field;
    QAccessibleTextInterface* text = field.iface()->textInterface();
    ASSERT_NE(text, nullptr);
    for (int offset = 0; offset <= 3; ++offset) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->attributes(offset, &start, &end), QString());
        EXPECT_EQ(start, 0) << offset;
        EXPECT_EQ(end, 3) << offset;
        EXPECT_EQ(text->text(start, end).toStdString(), "300");
    }
}

TEST(FieldInterface, ReadsAndEditsAsALineEdit)
{
    Field field;
    QAccessibleInterface* iface = field.iface();
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Quanti asteroidi");
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "300");
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().selectableText);

    QAccessibleTextInterface* text = iface->textInterface();
    EXPECT_EQ(text->characterCount(), 3);
    EXPECT_EQ(text->text(1, 3).toStdString(), "00");
    EXPECT_EQ(text->text(2, 1).toStdString(), "");
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end).toStdString(), "300");

    field.edit->selectAll();
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    text->setSelection(0, 1, 2);
    EXPECT_EQ(field.edit->selectedText().toStdString(), "0");
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(2);
    EXPECT_EQ(field.edit->cursorPosition(), 2);
    EXPECT_EQ(text->cursorPosition(), 2);

    // Characters left to right on the screen, each where the field finds it.
    const QRect first = text->characterRect(0);
    const QRect second = text->characterRect(1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_GT(second.x(), first.x());
    EXPECT_EQ(text->offsetAtPoint(second.center()),
              field.edit->cursorPositionAt(field.edit->mapFromGlobal(second.center())));
    EXPECT_TRUE(text->characterRect(3).isEmpty());

    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->replaceText(0, 1, QStringLiteral("2"));
    EXPECT_EQ(field.edit->text().toStdString(), "200");
    editable->insertText(3, QStringLiteral("5"));
    EXPECT_EQ(field.edit->text().toStdString(), "2005");
    editable->deleteText(1, 9);
    EXPECT_EQ(field.edit->text().toStdString(), "2");
    field.edit->setReadOnly(true);
    EXPECT_TRUE(iface->state().readOnly);
    editable->insertText(0, QStringLiteral("9"));
    EXPECT_EQ(field.edit->text().toStdString(), "2");
}

}  // namespace
