#include "app/table_copy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeySequence>
#include <map>
#include <set>

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::TableCopy", text);
}

// A cell's text for a spreadsheet: one line, its exact value where it has one.
QString CellText(const QTableWidgetItem* item) {
  if (item == nullptr) {
    return {};
  }
  const QVariant exact = item->data(kExactTextRole);
  QString text = exact.isValid() ? exact.toString() : item->text();
  text.replace(u'\n', u' ').replace(u'\t', u' ');
  return text == QStringLiteral("—") ? QString() : text;
}

}  // namespace

QString SelectedCellsTsv(const QTableWidget& table) {
  std::set<int> columns;
  std::map<int, std::set<int>> rows;
  for (const QTableWidgetSelectionRange& range : table.selectedRanges()) {
    for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
      for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
        rows[row].insert(column);
        columns.insert(column);
      }
    }
  }
  if (rows.empty()) {
    return {};
  }
  QString text;
  const bool wholeRows = static_cast<int>(columns.size()) == table.columnCount();
  if (wholeRows) {
    QStringList headings;
    for (const int column : columns) {
      const QTableWidgetItem* heading = table.horizontalHeaderItem(column);
      headings += heading != nullptr ? heading->text().replace(u'\n', u' ') : QString();
    }
    text += headings.join(u'\t') + u'\n';
  }
  for (const auto& [row, taken] : rows) {
    QStringList cells;
    for (const int column : columns) {
      cells += taken.count(column) != 0 ? CellText(table.item(row, column)) : QString();
    }
    text += cells.join(u'\t') + u'\n';
  }
  return text;
}

void EnableSelectionCopy(QTableWidget* table) {
  auto* copySelection = new QAction(Tr("Копировать выделенное"), table);
  copySelection->setShortcut(QKeySequence::Copy);
  copySelection->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copySelection, &QAction::triggered, table, [table] {
    if (const QString text = SelectedCellsTsv(*table); !text.isEmpty()) {
      QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
  });
  table->addAction(copySelection);
  table->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace app
