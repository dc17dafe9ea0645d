#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// The toolkit's radio group: a framed caption over one radio button per item, laid out in
// `Columns` columns filled top to bottom, at most one item chosen. Items and columns can change
// while it is shown; the chosen index is kept while it is still an item, otherwise the last item
// is chosen (none when there are no items).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items);
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    // The chosen item, -1 for none.
    int ItemIndex() const;
    // Chooses an item; -1 (or any index that is not an item) chooses none.
    void SetItemIndex(int index);

signals:
    // The user picked an item (not emitted for SetItemIndex).
    void Clicked(int index);

private:
    void LayOut();

    QStringList FItems;
    int FColumns = 1;
    QButtonGroup* FButtons;
    QGridLayout* FGrid;
};
