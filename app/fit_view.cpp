/*
 * Turns a comparison over several values of G into a rich-text summary, a six-column table, and
 * the same rows as tab-separated text or a workbook sheet. Show computes the fit, keeps it in fit_
 * and fills the summary and the table from it. The two exports need no widget: they work from a
 * comparison::Fit, such as the one Fit() returns. Table and exports share their headings but build
 * their cells by separate paths.
 */
#include "app/fit_view.h"

#include <QHeaderView>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "app/fit_summary_text.h"
#include "app/locale_number.h"
#include "app/result_table_text.h"
#include "app/table_copy.h"

namespace app {
namespace {

QTableWidgetItem* Cell(const QString& text, const QString& tip = QString()) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setToolTip(tip);
  return item;
}

// Shows the rounded value and keeps the full one twice, in the tooltip for reading and under
// kExactTextRole as data. NaN and infinity become a dash with neither. The one-argument overload
// below makes workbook cells instead.
QTableWidgetItem* NumberCell(double value, int digits) {
  if (!std::isfinite(value)) {
    return Cell(QStringLiteral("—"));
  }
  QTableWidgetItem* item = Cell(ShownNumber(value, digits), WriteLocaleNumber(value));
  item->setData(kExactTextRole, WriteLocaleNumber(value));
  return item;
}

}  // namespace

namespace {

// This order fixes the columns: the indices 0 to 5 in Show, the list in RowCells and the table's
// column count must change with it.
QStringList FitColumnNames() {
  return {FitView::tr("G"),
          FitView::tr("p-значение"),
          FitView::tr("Моделирований"),
          FitView::tr("Расхождение D"),
          FitView::tr("Доля моделирований\nс гнёздами в центре"),
          FitView::tr("Согласуется")};
}

xlsx::Cell NumberCell(double value) {
  return std::isfinite(value) ? xlsx::Cell(value) : xlsx::Cell();
}

// A row's cells, typed: the clipboard writes them in the user's notation, a workbook as numbers.
std::vector<xlsx::Cell> RowCells(const comparison::FitRow& row) {
  // The first matching case wins: an undecided row reads "не решено" even when its p is finite,
  // and accepted is consulted only for a decided, finite p.
  const QString accepted = row.undecided ? FitView::tr("не решено")
                           : std::isfinite(row.p)
                               ? (row.accepted ? FitView::tr("да") : FitView::tr("нет"))
                           : row.unreached ? FitView::tr("недостижимо")
                                           : QString();
  return {static_cast<double>(row.G),
          NumberCell(row.p),
          static_cast<double>(row.runs),
          NumberCell(row.contrast),
          row.unplacedShare ? NumberCell(*row.unplacedShare) : xlsx::Cell(),
          accepted.isEmpty() ? xlsx::Cell() : xlsx::Cell(accepted.toStdString())};
}

// The headings on one line each, as a copy or a sheet has them.
QStringList FlatColumnNames() {
  QStringList names = FitColumnNames();
  for (QString& name : names) {
    // The line break that narrows the heading on screen would split the heading row of
    // tab-separated text in two.
    name.replace(u'\n', u' ');
  }
  return names;
}

}  // namespace

QString FitTableTsv(const comparison::Fit& fit) {
  QString text = FlatColumnNames().join(u'\t') + u'\n';
  for (const comparison::FitRow& row : fit.rows) {
    QStringList cells;
    for (const xlsx::Cell& cell : RowCells(row)) {
      cells.append(TsvText(cell));
    }
    text += cells.join(u'\t') + u'\n';
  }
  return text;
}

xlsx::Sheet FitSheet(const comparison::Fit& fit) {
  xlsx::Sheet sheet;
  sheet.name = FitView::tr("Подбор G").toStdString();
  for (const QString& name : FlatColumnNames()) {
    sheet.header.push_back(name.toStdString());
  }
  for (const comparison::FitRow& row : fit.rows) {
    sheet.rows.push_back(RowCells(row));
  }
  return sheet;
}

FitView::FitView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  // Made without a parent: adding it to the layout gives it to this widget, which then deletes it.
  // The same holds for the table.
  summary = new QLabel;
  summary->setObjectName(QStringLiteral("fitSummary"));
  summary->setWordWrap(true);
  summary->setTextFormat(Qt::RichText);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(summary);
  table = new QTableWidget(0, 6);
  table->setObjectName(QStringLiteral("fitTable"));
  // Values far from the level are decided with their first simulations: each row says how many.
  table->setHorizontalHeaderLabels(FitColumnNames());
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  EnableSelectionCopy(table);
  layout->addWidget(table, 1);
}

void FitView::Show(const comparison::ComparisonResult& result,
                   const std::vector<comparison::GPass>& passes) {
  fit_ = comparison::FitG(result, comparison::kHeadlineTest);
  const comparison::Fit& fit = fit_;
  summary->setText(FitSummary(fit, passes));
  // The rows must exist before setItem can place anything in them. On a repeated Show, setItem
  // deletes the item it replaces.
  table->setRowCount(static_cast<int>(fit.rows.size()));
  const QColor best(232, 245, 233);
  for (int i = 0; i < static_cast<int>(fit.rows.size()); ++i) {
    const comparison::FitRow& row = fit.rows[static_cast<std::size_t>(i)];
    const QString g = WriteLocaleNumber(static_cast<double>(row.G));
    table->setItem(i, 0, Cell(g, g));
    table->setItem(i, 1, NumberCell(row.p, 3));
    table->setItem(i, 2, Cell(QString::number(row.runs)));
    table->setItem(i, 3, NumberCell(row.contrast, 4));
    table->setItem(i, 4,
                   row.unplacedShare ? Cell(PercentText(*row.unplacedShare)) : Cell(QString()));
    table->setItem(i, 5,
                   Cell(row.unreached   ? tr("недостижимо")
                        : row.undecided ? tr("не решено")
                        : row.accepted  ? tr("да")
                                        : tr("нет")));
    // Runs once the row's six items are set, since item() returns null for an unset cell. The tip
    // replaces the exact values there, but the data under kExactTextRole stays.
    if (fit.best == static_cast<std::size_t>(i)) {
      for (int column = 0; column < table->columnCount(); ++column) {
        table->item(i, column)->setBackground(best);
        table->item(i, column)->setToolTip(tr("Лучшее G: наибольшее p"));
      }
    }
  }
  table->resizeColumnsToContents();
}

}  // namespace app
