#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), FButtons(new QButtonGroup(this)), FGrid(nullptr)
{
    connect(FButtons, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
    LayOut();
}

void TRadioGroup::SetItems(const QStringList& items)
{
    const int chosen = std::min(ItemIndex(), static_cast<int>(items.size()) - 1);
    for (QAbstractButton* button : FButtons->buttons())
        delete button;
    FItems = items;
    for (int i = 0; i < FItems.size(); ++i)
        FButtons->addButton(new QRadioButton(FItems[i], this), i);
    LayOut();
    // A layout shows new children only once events are processed: the group is whole at once.
    for (QAbstractButton* button : FButtons->buttons())
        button->show();
    SetItemIndex(chosen);
}

void TRadioGroup::SetColumns(int columns)
{
    FColumns = std::max(columns, 1);
    LayOut();
}

int TRadioGroup::ItemIndex() const
{
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = FButtons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go only while not exclusive.
    FButtons->setExclusive(false);
    for (QAbstractButton* button : FButtons->buttons())
        button->setChecked(false);
    FButtons->setExclusive(true);
}

// Columns are filled top to bottom, each holding as many rows as the items need, all equally wide.
void TRadioGroup::LayOut()
{
    delete FGrid;
    FGrid = new QGridLayout(this);
    FGrid->setContentsMargins(6, 0, 6, 0);
    FGrid->setSpacing(0);
    const int count = static_cast<int>(FItems.size());
    const int rows = std::max((count + FColumns - 1) / FColumns, 1);
    for (int i = 0; i < count; ++i)
        FGrid->addWidget(FButtons->button(i), i % rows, i / rows);
    for (int column = 0; column < FColumns; ++column)
        FGrid->setColumnStretch(column, 1);
}
