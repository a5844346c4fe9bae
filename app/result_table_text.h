#pragma once

#include <QString>
#include <QStringList>

#include "common/xlsx_book.h"
#include "comparison/result.h"
#include "comparison/result_table.h"

namespace app {

// The results table's words and numbers for the window and its clipboard, in Russian and in the
// user's locale (QLocale()); no widget needed.

// About `digits` significant digits with the locale's decimal separator, for the screen; the
// exact value goes in the cell's tooltip (WriteLocaleNumber).
QString ShownNumber(double value, int digits = 5);

// "Среднее расстояние до ближайшего гнезда, м", "Индекс Кларка–Эванса", ...
QString StatisticName(const comparison::TableRow& row);
// What to read a statistic against, where its name alone would mislead; empty for the others.
QString StatisticNote(comparison::Statistic statistic);
// "меньше", "больше", "ERL", "MAD", "DCLF", "число".
QString TestName(comparison::Test test);

// What the row's p-value says at the level, in one line: "значимо: …", "не значимо",
// "не вычисляется: мало моделирований", "не определено для колонии"; empty for the unplaced nests,
// which have no test.
QString ReadingOf(const comparison::TableRow& row, double level);

// A quantile named by its probability as a percentage: "2,5 %" for 0.025.
QString PercentText(double fraction);

// G, Статистика, Тест, Наблюдаемое, Среднее моделей, the two quantiles of the level, p-значение,
// the ends of its Monte Carlo interval (p от, p до), Вывод.
QStringList ColumnNames(double level);
// The table's on screen: without the p-value's interval, which the line across the table above each
// G gives (the copied table has it, as the batch tool's CSV does).
QStringList ShownColumnNames(double level);

// The table for a spreadsheet: the column names, then one line per TableRows row, cells separated
// by TABs and lines ended by "\n". Every number is its shortest round-trip text with the locale's
// decimal separator, so that it reads back as the value the batch tool's CSV holds; an undefined
// value is an empty cell.
QString TableTsv(const comparison::ComparisonResult& result);
// The same table as a workbook's sheet «Сравнение»: the same headings, numbers as numbers.
xlsx::Sheet TableSheet(const comparison::ComparisonResult& result);
// A cell as the clipboard gives it: a number in the user's notation, text, or nothing.
QString TsvText(const xlsx::Cell& cell);

}  // namespace app
