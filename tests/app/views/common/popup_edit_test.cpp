/*
 * Drives a popup edit field over an owner window and checks when closing it puts the selected text
 * on the clipboard. SetUp first puts a known text there, so that a test can tell an untouched
 * clipboard from one that was written to.
 */
#include "app/views/common/popup_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace tamsor {
namespace {

class PopupEditTest : public testing::Test {
protected:
    void SetUp() override {
        owner_.resize(300, 100);
        owner_.show();
        QApplication::clipboard()->setText("before");
    }

    // Pops up over the owner with "Call-ID: abc" and selects "abc".
    void PopUpAndSelect() {
        edit_->PopUp({10, 10, 200, 24}, "Call-ID: abc");
        // The label "Call-ID: " takes 9 characters, so the 3 characters from position 9 are "abc".
        edit_->setSelection(9, 3);
    }

    QWidget owner_;
    // Members are made in the order they are declared, so owner_ has to stay above this one, which
    // takes its address.
    CPopupEdit* edit_ = new CPopupEdit(&owner_);
};

TEST_F(PopupEditTest, CopiesTheSelectionOnEnterOnly) {
    PopUpAndSelect();
    QTest::keyClick(edit_, Qt::Key_Escape);
    EXPECT_FALSE(edit_->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    PopUpAndSelect();
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_FALSE(edit_->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
}

TEST_F(PopupEditTest, ClosingWithoutASelectionLeavesTheClipboard) {
    edit_->PopUp({10, 10, 200, 24}, "Call-ID: abc");
    edit_->PopDown(&owner_, true);
    EXPECT_FALSE(edit_->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    // A second close does nothing.
    edit_->PopDown(&owner_, true);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

}  // namespace
}  // namespace tamsor
