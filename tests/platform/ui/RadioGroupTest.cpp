/*
 * Checks TRadioGroup, a captioned group of radio buttons built from a list of items and laid out
 * in columns. The fixture shows the group at a fixed size before each test, so clicks and
 * positions act on real geometry. ItemIndex is -1 when nothing is chosen. Clicked fires only for a
 * user's click, and its argument is the new index.
 */
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FGruppo.SetCaption(QStringLiteral(" Tipo ricerca "));
        FGruppo.SetColumns(3);
        FGruppo.SetItems({QStringLiteral(">="), QStringLiteral("LIKE %%"), QStringLiteral("LIKE %")});
        FGruppo.setGeometry(0, 0, 300, 80);
        FGruppo.show();
    }

    // The tests index this list as if it were in item order.
    QList<QRadioButton*> Pulsanti() const { return FGruppo.findChildren<QRadioButton*>(); }

    // The group being tested. It is set up afresh for every test.
    TRadioGroup FGruppo;
};

TEST_F(RadioGroupTest, StartsWithNoChoiceAndFollowsTheUsersPick)
{
    EXPECT_EQ(FGruppo.ItemIndex(), -1);
    QSignalSpy scelte(&FGruppo, &TRadioGroup::Clicked);
    FGruppo.SetItemIndex(1);
    EXPECT_EQ(FGruppo.ItemIndex(), 1);
    EXPECT_TRUE(scelte.isEmpty()); // the program's choice is no click

    const QList<QRadioButton*> pulsanti = Pulsanti();
    ASSERT_EQ(pulsanti.size(), 3);
    // The click lands 6 pixels from the button's left edge, at half its height, which is inside
    // the button.
    QTest::mouseClick(pulsanti[2], Qt::LeftButton, {}, QPoint(6, pulsanti[2]->height() / 2));
    EXPECT_EQ(FGruppo.ItemIndex(), 2);
    ASSERT_EQ(scelte.size(), 1);
    EXPECT_EQ(scelte[0][0].toInt(), 2);
    // Choosing item 2 unchecks item 1, as radio buttons in one group do.
    EXPECT_TRUE(pulsanti[1]->isChecked() == false);

    FGruppo.SetItemIndex(-1);
    EXPECT_EQ(FGruppo.ItemIndex(), -1);
    for (const QRadioButton* pulsante : Pulsanti())
        EXPECT_FALSE(pulsante->isChecked());
    // An index beyond the items clears the choice instead of keeping the old one.
    FGruppo.SetItemIndex(7); // no such item: none
    EXPECT_EQ(FGruppo.ItemIndex(), -1);
}

TEST_F(RadioGroupTest, ItemsAndColumnsChangeWhileShown)
{
    // Three items in one row.
    QList<QRadioButton*> pulsanti = Pulsanti();
    ASSERT_EQ(pulsanti.size(), 3);
    EXPECT_EQ(pulsanti[0]->y(), pulsanti[2]->y());
    EXPECT_LT(pulsanti[0]->x(), pulsanti[1]->x());
    EXPECT_LT(pulsanti[1]->x(), pulsanti[2]->x());

    // Two columns filled top to bottom: two items in the first, the third beside the first.
    FGruppo.SetColumns(2);
    // Lets the group lay itself out again before the positions are read.
    QApplication::processEvents();
    // With 3 items in 2 columns there are 2 rows. Items 0 and 1 fill the first column, and item 2
    // starts the second column on row 0.
    EXPECT_EQ(pulsanti[0]->x(), pulsanti[1]->x());
    EXPECT_LT(pulsanti[0]->y(), pulsanti[1]->y());
    EXPECT_EQ(pulsanti[0]->y(), pulsanti[2]->y());
    EXPECT_LT(pulsanti[0]->x(), pulsanti[2]->x());

    // Fewer items: a choice that is still an item stays, one beyond them falls to the last.
    FGruppo.SetItemIndex(1);
    // Index 1 is still an item after the list shrinks, so it stays chosen.
    FGruppo.SetItems({QStringLiteral(">="), QStringLiteral("LIKE %%")});
    EXPECT_EQ(FGruppo.ItemIndex(), 1);
    pulsanti = Pulsanti();
    ASSERT_EQ(pulsanti.size(), 2);
    EXPECT_EQ(pulsanti[1]->text(), QStringLiteral("LIKE %%"));
    EXPECT_TRUE(pulsanti[1]->isVisible());
    // Two items in two columns make a single row.
    EXPECT_EQ(pulsanti[0]->y(), pulsanti[1]->y());
    // With one item, the earlier index 1 falls to 0, the last item.
    FGruppo.SetItems({QStringLiteral("No")});
    EXPECT_EQ(FGruppo.ItemIndex(), 0);
    // With no items there is no choice and no buttons.
    FGruppo.SetItems({});
    EXPECT_EQ(FGruppo.ItemIndex(), -1);
    EXPECT_TRUE(Pulsanti().isEmpty());
}

} // namespace
