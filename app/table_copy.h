#pragma once

#include <QString>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace app {

// The role under which a cell keeps its exact text (a number's shortest round-trip value in the
// user's notation) when the screen shows it rounded.
inline constexpr int kExactTextRole = Qt::UserRole + 1;

// The selected cells as TAB-separated rows for a spreadsheet, each cell's exact text where it
// has one, the rows and columns in the table's order; the columns' headings first when whole
// rows are selected.
QString SelectedCellsTsv(const QTableWidget& table);

// Ctrl+C on the table copies its selection (SelectedCellsTsv), and so does the first entry of its
// context menu, to which the window adds its exports of the whole table.
void EnableSelectionCopy(QTableWidget* table);

}  // namespace app
