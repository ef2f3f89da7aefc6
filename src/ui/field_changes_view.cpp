/*
 * Lists field changes as flat rows of four text columns, with the titles of the two value columns
 * supplied by the caller. Each setChanges call rebuilds the list from nothing.
 */
#include "ui/field_changes_view.h"

#include <QHeaderView>

#include "ui/grids/cp1252.h"

namespace zelvox::ui {

FieldChangesView::FieldChangesView(const QString& beforeTitle, const QString& afterTitle,
                                   QWidget* parent)
    : QTreeWidget(parent) {
  setObjectName(QStringLiteral("FieldChanges"));
  setColumnCount(4);
  setHeaderLabels({QStringLiteral("Página"), QStringLiteral("Campo"), beforeTitle, afterTitle});
  setRootIsDecorated(false);
  setAlternatingRowColors(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAccessibleName(QStringLiteral("Campos alterados"));
  header()->setStretchLastSection(true);
  setMinimumSize(640, 260);
}

void FieldChangesView::setChanges(const std::vector<image::FieldChange>& changes) {
  // Deletes the old rows, so item pointers kept from an earlier call become invalid.
  clear();
  QList<QTreeWidgetItem*> items;
  for (const image::FieldChange& c : changes) {
    auto* item = new QTreeWidgetItem(
        {fromUtf8(c.page), fromUtf8(c.caption), fromUtf8(c.before), fromUtf8(c.after)});
    // The editor's name, for whoever looks further.
    item->setToolTip(1, fromUtf8(c.name));
    // The tooltips give the full value when a column is too narrow for it.
    item->setToolTip(2, fromUtf8(c.before));
    item->setToolTip(3, fromUtf8(c.after));
    items.append(item);
  }
  // Adding the rows in one call spares the view an update per row.
  addTopLevelItems(items);
  // The last column is left out because the header stretches it.
  for (int column = 0; column < 3; ++column)
    resizeColumnToContents(column);
}

}  // namespace zelvox::ui
