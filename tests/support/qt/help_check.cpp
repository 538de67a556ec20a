/*
 * Checks that every offered way to ask for help in a window leads to the page with the expected
 * title. It brings the window under the pointer, gathers the ways as named actions, then runs each
 * one and looks up the number that ScriptedPrompts recorded. A failed ASSERT ends just this
 * function, and the calling test goes on.
 */
#include "tests/support/qt/help_check.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "app/widgets/help.h"
#include "app/widgets/help_catalogue.h"

namespace tamsor::test {

void ExpectOwnHelpPage(QWidget& window, ScriptedPrompts& prompts, const QString& title, bool helpButton) {
    static const CHelpCatalogue catalogue;
    window.show();
    window.activateWindow();
    // Puts the pointer 20 pixels inside the top left corner. The assertion below is needed because
    // a window system may place the window elsewhere.
    window.move(QCursor::pos() - QPoint(20, 20));
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.frameGeometry().contains(QCursor::pos()));
    QWidget* focus = QApplication::focusWidget();
    // Keys go to the focused child, as a user's would, or to the window if the focus is elsewhere.
    QWidget* target = focus && window.isAncestorOf(focus) ? focus : &window;
    std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"F1", [target] { QTest::keyClick(target, Qt::Key_F1); }}};
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // Button texts may mark a shortcut with an ampersand, so "&Help" counts too.
        if (button->isVisible() && QString(button->text()).remove('&') == "Help") {
            ways.emplace_back("the Help button", [button] { button->click(); });
        }
    }
    EXPECT_EQ(ways.size(), helpButton ? 2u : 1u) << title.toStdString() << ": Help buttons";
    for (const auto& [way, press] : ways) {
        ForgetLastHelpRequest();
        const std::size_t before = prompts.helpRequests.size();
        press();
        ASSERT_EQ(prompts.helpRequests.size(), before + 1) << title.toStdString() << ", " << way;
        const int context = prompts.helpRequests.back().context;
        const HelpTopic* topic = catalogue.Find(context);
        EXPECT_EQ(topic->context, context) << title.toStdString() << ", " << way << ": no page of its own";
        EXPECT_EQ(topic->title.toStdString(), title.toStdString()) << way;
    }
}

}  // namespace tamsor::test
