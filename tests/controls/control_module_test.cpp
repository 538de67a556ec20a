/*
 * Loads two control libraries at run time and creates their widgets through factory functions
 * found by name, as a host without their headers would. It then casts the widgets to their classes
 * and compares the property pages the factories make with those the controls offer themselves.
 * Load does the lookup and hands over ownership, and the one test walks through both libraries in
 * turn.
 */
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <QFormLayout>
#include <QLabel>
#include <memory>

#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using Factory = QWidget* (*)(QWidget*);

// What a host that knows a control only by its library's name gets from it.
struct LoadedControl {
    // Both widgets are made without a parent, so nothing else deletes them. Either pointer is null
    // when its library or factory was not found.
    std::unique_ptr<QWidget> control;
    std::unique_ptr<QWidget> page;
};

LoadedControl Load(const char* library, const char* control, const char* page) {
    // The library stays loaded after this function returns, because the widgets run code that
    // lives in it. RTLD_NOW makes an unresolved symbol fail here rather than at a later call.
    void* module = dlopen((test::BinFolder() / library).c_str(), RTLD_NOW);
    if (!module) {
        ADD_FAILURE() << dlerror();
        return {};
    }
    const auto make = [module](const char* name) {
        const auto factory = reinterpret_cast<Factory>(dlsym(module, name));
        EXPECT_NE(factory, nullptr) << name;
        // A missing factory is recorded as a failure and yields a null widget, so nothing is
        // called through a null pointer.
        return std::unique_ptr<QWidget>(factory ? factory(nullptr) : nullptr);
    };
    return {make(control), make(page)};
}

QStringList RowLabels(const QWidget& page) {
    QStringList labels;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    return labels;
}

TEST(ControlModules, MakeTheirControlsAndPagesByName) {
    const LoadedControl ladder =
        Load("libOrlLadderCtrl.so", "CreateOrlLadderCtrl", "CreateOrlLadderCtrlPropPage");
    // The cast gives null for a null widget and for one of another class, so a single check covers
    // a failed load and a wrong type.
    auto* ladderControl = qobject_cast<COrlLadderCtrl*>(ladder.control.get());
    ASSERT_NE(ladderControl, nullptr);
    ASSERT_NE(ladder.page, nullptr);
    EXPECT_EQ(ladder.page->windowTitle(), "General");
    EXPECT_EQ(ladder.page->accessibleName(), "OrlLadderCtrl Property Page");

    // The ladder offers only the page of its colours, which the user can edit there.
    const QList<QWidget*> pages = ladderControl->CreatePropertyPages(nullptr);
    ASSERT_EQ(pages.size(), 1);
    // Created with a null parent, the page belongs to the caller and must be deleted here.
    const std::unique_ptr<QWidget> colors(pages[0]);
    EXPECT_THAT(RowLabels(*colors), ElementsAre("ForeColor", "BackColor", "HotColor", "ArrowColor"));

    const LoadedControl graph = Load("libJwGraphCtrl.so", "CreateJwGraphCtrl", "CreateJwGraphCtrlPropPage");
    auto* graphControl = qobject_cast<CJwGraphCtrl*>(graph.control.get());
    ASSERT_NE(graphControl, nullptr);
    ASSERT_NE(graph.page, nullptr);
    EXPECT_EQ(graph.page->accessibleName(), "JwGraphCtrl Property Page");
    // Unlike the ladder, the graph offers its General page itself, the same one by name that the
    // factory made.
    const QList<QWidget*> graphPages = graphControl->CreatePropertyPages(nullptr);
    ASSERT_EQ(graphPages.size(), 1);
    const std::unique_ptr<QWidget> own(graphPages[0]);
    EXPECT_EQ(own->windowTitle(), "General");
    EXPECT_EQ(own->accessibleName(), "JwGraphCtrl Property Page");
}

}  // namespace
}  // namespace tamsor
