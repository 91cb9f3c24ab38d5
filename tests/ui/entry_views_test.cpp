// The grid and the check column on their own, beside each other as in the
// window: pointer moves by keys and wheel, the shared scroll position at its
// ends, the lines the mouse toggles, and the rows the models are asked for.
#include "UiTestSupport.h"

#include "ui/EntryViews.h"

#include <QAccessible>
#include <QSet>
#include <functional>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace tarvik;

namespace {

// A model that remembers which rows a view asked about.
template <class Model>
class Counting : public Model {
public:
    using Model::Model;
    QVariant data(const QModelIndex &index, int role) const override
    {
        asked.insert(index.row());
        return Model::data(index, role);
    }
    mutable QSet<int> asked;
};
using CountingGridModel = Counting<EntryGridModel>;
using CountingCheckModel = Counting<CheckListModel>;

// Five whole rows and half of a sixth.
constexpr int kViewHeight = 5 * kEntryRowHeight + kEntryRowHeight / 2;

class EntryViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tarvik::testing::ensureApplication(); }

    // A grid of `rows` entries and a check column of `lines` lines, shown
    // side by side and sharing the grid's scroll position.
    void build(int rows, int lines)
    {
        for (int i = 0; i < rows; ++i)
            entries.Items << QStringLiteral("/opt/outils/programme%1.%2").arg(i).arg(i % 2 ? "exe" : "pdf");
        gridModel = std::make_unique<CountingGridModel>(entries);
        checkModel = std::make_unique<CountingCheckModel>();
        for (int i = 0; i < lines; ++i)
            checkModel->lines << CheckLine{QStringLiteral("0"), false};
        check = new TJvCheckListBox(checkModel.get(), &host);
        grid = new TValueListEditor(gridModel.get(), &host);
        check->setGeometry(0, 0, 21, kViewHeight);
        grid->setGeometry(21, 0, 300, kViewHeight);
        grid->setColumnWidth(0, 220);
        grid->setColumnWidth(1, 80);
        check->followScroll(grid->scroll());
        host.resize(321, kViewHeight);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        grid->setFocus();
    }

    void wheel(QWidget *w, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(5, 5);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }

    // The centre of a row of the grid's type column, or of a check line.
    QPoint typeCell(int row) const { return grid->visualRect(grid->model()->index(row, 1)).center(); }
    QPoint line(int i) const { return check->visualRect(check->model()->index(i, 0)).center(); }

    // Paints both views into an image, as the window would, and forgets what
    // was asked before.
    void paintBoth()
    {
        gridModel->asked.clear();
        checkModel->asked.clear();
        QImage image(host.size(), QImage::Format_ARGB32);
        host.render(&image);
    }

    QWidget host;
    EntryList entries;
    std::unique_ptr<CountingGridModel> gridModel;
    std::unique_ptr<CountingCheckModel> checkModel;
    TValueListEditor *grid = nullptr;
    TJvCheckListBox *check = nullptr;
};

TEST_F(EntryViewsTest, KeysAndWheelMoveThePointerAndShowIt)
{
    build(50, 50);
    QSignalSpy pointed(grid, &TValueListEditor::pointed);
    const int bottom = 50 * kEntryRowHeight - kViewHeight;
    // The page is the whole rows in view.
    const struct {
        const char *what;
        std::function<void()> act;
        int row;
        bool signalled;
        int offset;
    } steps[] = {
        {"Up on the first row", [&] { QTest::keyClick(grid, Qt::Key_Up); }, 0, false, 0},
        {"Down", [&] { QTest::keyClick(grid, Qt::Key_Down); }, 1, true, 0},
        {"Page down", [&] { QTest::keyClick(grid, Qt::Key_PageDown); }, 6, true, 7 * kEntryRowHeight - kViewHeight},
        // Rows already in view do not scroll.
        {"wheel back two notches", [&] { wheel(grid, 240); }, 4, true, 7 * kEntryRowHeight - kViewHeight},
        {"wheel forward a notch", [&] { wheel(grid, -120); }, 5, true, 7 * kEntryRowHeight - kViewHeight},
        {"less than a notch", [&] { wheel(grid, -60); }, 5, false, 7 * kEntryRowHeight - kViewHeight},
        {"End", [&] { QTest::keyClick(grid, Qt::Key_End); }, 49, true, bottom},
        {"Down on the last row", [&] { QTest::keyClick(grid, Qt::Key_Down); }, 49, false, bottom},
        {"wheel forward on the last row", [&] { wheel(grid, -120); }, 49, false, bottom},
        {"Page up", [&] { QTest::keyClick(grid, Qt::Key_PageUp); }, 44, true, 44 * kEntryRowHeight},
        {"Home", [&] { QTest::keyClick(grid, Qt::Key_Home); }, 0, true, 0},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        pointed.clear();
        s.act();
        EXPECT_EQ(grid->Row(), s.row);
        EXPECT_EQ(pointed.size(), s.signalled ? 1 : 0);
        EXPECT_EQ(grid->scrollOffset(), s.offset);
        EXPECT_EQ(check->scrollOffset(), s.offset) << "the check column stands beside the grid";
        EXPECT_EQ(check->visualRect(check->model()->index(s.row, 0)).top(),
                  grid->visualRect(grid->model()->index(s.row, 1)).top());
    }
    // Keys the grid has no use for go on to the window.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid, &del);
    EXPECT_FALSE(del.isAccepted());
}

TEST_F(EntryViewsTest, OnlyTheTypeColumnPointsAndOnlyTheLeftButton)
{
    build(10, 10);
    QSignalSpy pointed(grid, &TValueListEditor::pointed);
    QSignalSpy launched(grid, &TValueListEditor::doubleClickedRow);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, typeCell(3));
    EXPECT_EQ(grid->Row(), 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(grid->Row(), 3) << "a name cell reads as a header";
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, typeCell(2));
    EXPECT_EQ(grid->Row(), 3) << "a right click leaves the pointer";
    EXPECT_EQ(pointed.size(), 2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, typeCell(3));
    EXPECT_EQ(launched.size(), 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 1));
    EXPECT_EQ(grid->indexAt(typeCell(4)), grid->model()->index(4, 1));
    EXPECT_FALSE(grid->indexAt(QPoint(5, 10 * kEntryRowHeight + 1)).isValid()) << "below the last row";
}

// The grid's rows set how far both scroll: check lines past the entries
// never pull the columns apart, and a window taller than the rows keeps them
// at the top.
TEST_F(EntryViewsTest, TheSharedScrollStopsAtTheGridsEnds)
{
    build(20, 30);
    const int bottom = 20 * kEntryRowHeight - kViewHeight;
    for (int i = 0; i < 5; ++i)
        wheel(check, -120);
    EXPECT_EQ(check->scrollOffset(), bottom);
    EXPECT_EQ(grid->scrollOffset(), bottom);
    wheel(check, 120);
    EXPECT_EQ(grid->scrollOffset(), bottom - QApplication::wheelScrollLines() * kEntryRowHeight)
        << "the wheel scrolls the check column by lines";
    EXPECT_EQ(grid->Row(), 0) << "and moves no pointer";
    wheel(check, 120, Qt::ControlModifier);
    EXPECT_EQ(grid->scrollOffset(), bottom - QApplication::wheelScrollLines() * kEntryRowHeight - kViewHeight)
        << "a page with Ctrl";
    // A line past the grid's rows scrolls no further than the grid.
    check->setFocus();
    QTest::keyClick(check, Qt::Key_End);
    EXPECT_EQ(check->currentIndex().row(), 29);
    EXPECT_EQ(check->scrollOffset(), bottom);
    // Taller than the rows: nothing scrolls.
    grid->setFixedHeight(21 * kEntryRowHeight);
    check->setFixedHeight(21 * kEntryRowHeight);
    EXPECT_EQ(grid->scrollOffset(), 0);
    EXPECT_EQ(check->scrollOffset(), 0);
    wheel(check, -120);
    EXPECT_EQ(check->scrollOffset(), 0);
}

TEST_F(EntryViewsTest, PaintingAsksOnlyForTheRowsInView)
{
    build(100000, 100000);
    paintBoth();
    const QSet<int> firstSix{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(gridModel->asked, firstSix);
    EXPECT_EQ(checkModel->asked, firstSix);
    grid->setRow(50000);
    paintBoth();
    const QSet<int> aroundIt{49995, 49996, 49997, 49998, 49999, 50000};
    EXPECT_EQ(gridModel->asked, aroundIt) << "the pointed row ends the view, below half a row";
    EXPECT_EQ(checkModel->asked, aroundIt);
}

TEST_F(EntryViewsTest, TheMouseAndSpaceToggleTheLinePressed)
{
    build(10, 10);
    QSignalSpy clicked(check, &TJvCheckListBox::ClickCheck);
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, line(2));
    EXPECT_TRUE(check->Checked(2));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 2);
    // Pressed on one line and released on another: nothing toggles.
    QTest::mousePress(check->viewport(), Qt::LeftButton, {}, line(3));
    QTest::mouseRelease(check->viewport(), Qt::LeftButton, {}, line(4));
    EXPECT_FALSE(check->Checked(3));
    EXPECT_FALSE(check->Checked(4));
    // A right click only makes the line current.
    QTest::mouseClick(check->viewport(), Qt::RightButton, {}, line(5));
    EXPECT_FALSE(check->Checked(5));
    EXPECT_EQ(check->currentIndex().row(), 5);
    EXPECT_TRUE(clicked.isEmpty());
    // A double click is two clicks on a box: it ends as it began, and the
    // release that closes it toggles nothing more.
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, line(6));
    QTest::mouseDClick(check->viewport(), Qt::LeftButton, {}, line(6));
    QTest::mouseRelease(check->viewport(), Qt::LeftButton, {}, line(6));
    EXPECT_FALSE(check->Checked(6));
    EXPECT_EQ(clicked.size(), 2);
    // Space toggles the current line, which Up and Down move.
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Up);
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(check->Checked(5));
    QTest::keyClick(check, Qt::Key_Down);
    QTest::keyClick(check, Qt::Key_Down);
    QTest::keyClick(check, Qt::Key_Select);
    EXPECT_TRUE(check->Checked(7));
    EXPECT_EQ(CountJvChecked(*check), 3);
    // At the last line Down goes on to the window.
    QTest::keyClick(check, Qt::Key_End);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(check, &down);
    EXPECT_FALSE(down.isAccepted());
    EXPECT_EQ(check->currentIndex().row(), 9);
}

// The pointer and the current line follow the rows the models remove.
TEST_F(EntryViewsTest, RemovedRowsMoveThePointerAbove)
{
    build(10, 10);
    grid->setRow(4);
    check->setFocus();
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, line(4));
    gridModel->removeGridRow(4);
    check->Delete(4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(check->currentIndex().row(), 3);
    gridModel->removeGridRow(0);
    check->Delete(0);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(check->currentIndex().row(), 2);
    entries.Items.clear();
    gridModel->reset();
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(grid->RowCount(), 1) << "an empty menu shows one empty row";
    EXPECT_EQ(grid->gridModel()->name(0), QString());
}

// A screen reader reads each view as a list of its rows: the grid's names
// and types, the boxes and their marks.
TEST_F(EntryViewsTest, ReadersSeeTheRowsAndTheBoxes)
{
    build(30, 30);
    check->setChecked(3, true);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 30);
    QAccessibleInterface *row = list->child(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), gridModel->name(4));
    EXPECT_FALSE(row->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(row->text(QAccessible::Description), gridModel->type(4));
    EXPECT_EQ(list->child(4), row) << "one interface a row";
    EXPECT_EQ(list->indexOfChild(row), 4);
    EXPECT_EQ(row->parent(), list);
    EXPECT_FALSE(row->state().selected);
    grid->setRow(4);
    EXPECT_TRUE(row->state().selected) << "the pointed row";
    EXPECT_EQ(list->childAt(row->rect().center().x(), row->rect().center().y()), row);
    EXPECT_FALSE(row->state().offscreen);
    EXPECT_TRUE(list->child(20)->state().offscreen) << "below the view";

    QAccessibleInterface *boxes = QAccessible::queryAccessibleInterface(check);
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->childCount(), 30);
    EXPECT_TRUE(boxes->child(3)->state().checkable);
    EXPECT_TRUE(boxes->child(3)->state().checked);
    EXPECT_FALSE(boxes->child(2)->state().checked);

    // A rebuild to fewer rows: the rows gone read as gone.
    entries.Items.clear();
    gridModel->reset();
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_FALSE(row->isValid());
    EXPECT_EQ(list->child(4), nullptr);
}

} // namespace
