// What the start-up leaves for later, or never measures, changes nothing the
// user sees: the popups are built when first needed, the bar's fixed-size
// buttons stand where buttons measuring their captions would, and the bold
// "run all" button is as high as its measured caption would make it.
#include "UiTestSupport.h"
#include "ui/Style.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tarvik;
using tarvik::testing::MenuFixture;

namespace {
class LazyStart : public MenuFixture {
protected:
    // The program's own style: it is what makes the "run all" caption bold.
    static void SetUpTestSuite()
    {
        MenuFixture::SetUpTestSuite();
        applyStyle(QStringLiteral("Metropolis UI Blue"));
    }
};
}

TEST_F(LazyStart, PopupsAreBuiltWhenFirstNeededAndOnce)
{
    TForm1 &f = startMenu("LAZY");
    EXPECT_TRUE(f.findChildren<QMenu *>().isEmpty()) << "a popup was built at start-up";
    const std::pair<LazyMenu *, QString> menus[] = {
        {&f.Popup_Tarvik, "Popup_Tarvik"}, {&f.Popup_btn1, "Popup_btn1"}, {&f.Popup_AIDE, "Popup_AIDE"},
        {&f.Popup_DOSSIERS, "Popup_DOSSIERS"}, {&f.PopupCHeck, "PopupCHeck"},
    };
    for (const auto &[menu, name] : menus) {
        EXPECT_FALSE(menu->built()) << name.toStdString();
        QMenu *first = *menu;
        ASSERT_NE(first, nullptr) << name.toStdString();
        EXPECT_TRUE(menu->built()) << name.toStdString();
        EXPECT_EQ(first->objectName(), name);
        EXPECT_EQ(menu->get(), first) << name.toStdString() << " built twice";
        EXPECT_EQ(f.findChildren<QMenu *>(name).size(), 1) << name.toStdString();
    }
}

TEST_F(LazyStart, TheUsersWayOpensAPopupNotYetBuilt)
{
    TForm1 &f = startMenu("LAZY");
    ASSERT_FALSE(f.Popup_DOSSIERS.built());
    f.mnu_DOSSIERS->trigger();
    ASSERT_TRUE(f.Popup_DOSSIERS.built());
    EXPECT_TRUE(f.Popup_DOSSIERS->isVisible());
    EXPECT_EQ(f.Popup_DOSSIERS->actions().size(), 12); // nine folders, three separators
    EXPECT_EQ(f.Popup_DOSSIERS->defaultAction(), f.MenuItem27);
    f.Popup_DOSSIERS->hide();
    EXPECT_FALSE(f.Popup_Tarvik.built()) << "opening one popup built another";
}

// Plain buttons, laid out as the bar lays out its own, with the sizes the
// bar gave its buttons: Qt measures each caption for these.
TEST_F(LazyStart, BarButtonsStandWhereMeasuredCaptionsWouldPutThem)
{
    QStringList twenty = {"Fermer"};
    for (int i = 1; i < 20; ++i)
        twenty << QStringLiteral("SOUS-MENU NUMERO %1").arg(i);
    const struct {
        QStringList captions;
        int width; // of the window
    } cases[] = {
        {{"Fermer"}, 444},
        {{"compta", "labo", "UN NOM DE MENU BIEN PLUS LONG QUE LE BOUTON"}, 444},
        {{"Fermer", "A", "B"}, 120}, // "Fermer" keeps what its caption needs
        {twenty, 444},
        {twenty, 900},
    };
    for (const auto &c : cases) {
        writeFile("BAR.boutons.txt", (c.captions.join("\r\n") + "\r\n").toUtf8());
        TForm1 &f = startMenu("BAR");
        f.resize(c.width, f.height());
        QCoreApplication::sendPostedEvents();
        f.Panel_boutons->layout()->activate();

        QWidget reference;
        reference.setFont(f.font());
        auto *row = new QHBoxLayout(&reference);
        row->setContentsMargins(1, 1, 1, 1);
        row->setSpacing(0);
        // As the bar inside the window, never grown to its minimum: a narrow
        // window squeezes "Fermer" below what its caption asks.
        row->setSizeConstraint(QLayout::SetNoConstraint);
        QList<QPushButton *> plain;
        for (QPushButton *b : f.barButtons()) {
            auto *p = new QPushButton(b->text(), &reference);
            p->setIcon(b->icon());
            p->setMinimumSize(b->minimumSize());
            p->setMaximumSize(b->maximumSize());
            plain << p;
        }
        // The bar's order: the created buttons from the left, btn_1 filling the right.
        for (int i = 1; i < plain.size(); ++i)
            row->addWidget(plain[i]);
        row->addWidget(plain[0], 1);
        reference.resize(f.Panel_boutons->size());
        row->activate();

        const QList<QPushButton *> bar = f.barButtons();
        ASSERT_EQ(bar.size(), plain.size());
        for (int i = 0; i < bar.size(); ++i)
            EXPECT_EQ(bar[i]->geometry(), plain[i]->geometry())
                << bar[i]->text().toStdString() << " in a window " << c.width << " wide";
    }
}

TEST_F(LazyStart, RunAllButtonIsAsHighAsItsMeasuredCaptionWouldMakeIt)
{
    writeFile("a.exe", "x");
    writeFile("RUN.items.txt", (path("a.exe") + "\r\n").toUtf8());
    writeFile("RUN.items.checked.txt", "-1\r\n");
    TForm1 &f = startMenu("RUN");
    ASSERT_FALSE(f.BTN_RunAll->isHidden());
    ASSERT_TRUE(f.BTN_RunAll->font().bold());

    QToolButton measured(f.Panel_liste);
    measured.setDefaultAction(f.RunAll);
    measured.setToolButtonStyle(f.BTN_RunAll->toolButtonStyle());
    measured.setFont(f.BTN_RunAll->font());
    EXPECT_EQ(f.BTN_RunAll->sizeHint().height(), measured.sizeHint().height());
    EXPECT_EQ(f.BTN_RunAll->minimumSizeHint().height(), measured.sizeHint().height());
    EXPECT_EQ(f.BTN_RunAll->height(), measured.sizeHint().height());
}
