// SPDX-License-Identifier: MIT
// What Qt writes itself in the window, in the program's language.
#include "ui/qt_translations.h"
#include "window_driver.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(QtTexts, AFieldsContextMenuIsItalian)
{
    // test_main installs Qt's translations as the program does.
    WindowDriver driver;
    auto* field = driver.control<QLineEdit>("Text1");
    ASSERT_NE(field, nullptr);
    const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    // Each entry's text before its shortcut, which follows a tab; the empty ones are separators.
    const char* const expected[] = {"Ann&ulla", "&Rifai",  "", "&Taglia",        "&Copia",
                                    "&Incolla", "Elimina", "", "Seleziona tutto"};
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->text().section(QLatin1Char('\t'), 0, 0).toStdString(), expected[i])
            << "entry " << i;
    }
}

}  // namespace
