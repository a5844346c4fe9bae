#include "app/results_exports.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>

#include "app/methods_text.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ComparisonWindow", text);
}

QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

}  // namespace

ResultsExports::ResultsExports(ComparisonResultsView* view, ExportHost host, QWidget* parent)
    : QWidget(parent), view_(view), host_(std::move(host)) {
  auto* buttons = new QGridLayout(this);
  buttons->setContentsMargins(0, 0, 0, 0);
  copyTable_ = new QPushButton(Tr("Копировать таблицу"));
  copyTable_->setToolTip(
      Tr("Копировать таблицу результатов в буфер обмена, столбцы через табуляцию, точные значения "
         "(Ctrl+Shift+C)"));
  saveTable_ = new QPushButton(Tr("Сохранить таблицу…"));
  saveTable_->setToolTip(
      Tr("Сохранить таблицу в книгу Excel (.xlsx, обе таблицы, числа — числами) или в файл CSV, "
         "как его пишет nestsampler-cli compare --format csv"));
  copyPlot_ = new QPushButton(Tr("Копировать график"));
  copyPlot_->setToolTip(Tr("Копировать графики в буфер обмена как рисунок"));
  savePlot_ = new QPushButton(Tr("Сохранить график…"));
  savePlot_->setToolTip(Tr("Сохранить графики в файл PNG или SVG (по расширению имени)"));
  // Two rows, the table's and the plot's, so that the results fit beside the inputs on a 1024
  // pixel screen.
  buttons->setColumnStretch(0, 1);
  const std::pair<QPushButton*, void (ResultsExports::*)()> exports[] = {
      {copyTable_, &ResultsExports::CopyTable},
      {saveTable_, &ResultsExports::SaveTable},
      {copyPlot_, &ResultsExports::CopyPlot},
      {savePlot_, &ResultsExports::SavePlot},
  };
  const std::pair<QPushButton*, const char*> names[] = {{copyTable_, "copyTableButton"},
                                                        {saveTable_, "saveTableButton"},
                                                        {copyPlot_, "copyPlotButton"},
                                                        {savePlot_, "savePlotButton"}};
  for (const auto& [button, name] : names) {
    button->setObjectName(QLatin1String(name));
  }
  for (const auto& entry : exports) {
    // Named apart: a lambda may not capture a structured binding under every compiler.
    QPushButton* button = entry.first;
    const auto handler = entry.second;
    const int index = static_cast<int>(exports_.size());
    buttons->addWidget(button, index / 2, 1 + index % 2);
    const auto run = [this, handler] { host_.safely([this, handler] { (this->*handler)(); }); };
    QObject::connect(button, &QPushButton::clicked, this, run);
    // The same on the table's or the plot's context menu.
    auto* action = new QAction(button->text(), this);
    QObject::connect(action, &QAction::triggered, this, run);
    // Both tables' menus: the exports take the table shown.
    const bool table = button == copyTable_ || button == saveTable_;
    for (QWidget* menuOwner : table ? std::vector<QWidget*>{view_->table, view_->fitView->table}
                                    : std::vector<QWidget*>{view_->plotView}) {
      menuOwner->addAction(action);
      menuOwner->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    exports_.emplace_back(button, action);
  }
  // A paragraph for a paper's methods, from the menus and by its keys.
  copyMethods_ = new QAction(Tr("Копировать описание метода"), this);
  copyMethods_->setObjectName(QStringLiteral("copyMethodsAction"));
  copyMethods_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
  copyMethods_->setShortcutContext(Qt::WindowShortcut);
  copyMethods_->setToolTip(
      Tr("Абзац для раздела «Методы» статьи: колония, модель, тест и "
         "ссылки, результат (Ctrl+Shift+M)"));
  QObject::connect(copyMethods_, &QAction::triggered, this,
                   [this] { host_.safely([this] { CopyMethods(); }); });
  for (QWidget* menuOwner :
       {static_cast<QWidget*>(view_->table), static_cast<QWidget*>(view_->fitView->table),
        static_cast<QWidget*>(view_->plotView)}) {
    menuOwner->addAction(copyMethods_);
  }
  SetEnabled(false);
}

void ResultsExports::SetEnabled(bool enabled) {
  for (const auto& [button, action] : exports_) {
    button->setEnabled(enabled);
    action->setEnabled(enabled);
  }
  copyMethods_->setEnabled(enabled);
}

void ResultsExports::CopyMethods() {
  const std::shared_ptr<const ComparisonOutcome> shown = host_.outcome();
  const auto* outcome = dynamic_cast<const ComparisonResultOutcome*>(shown.get());
  if (view_->Result() == nullptr || outcome == nullptr) {
    return;
  }
  QGuiApplication::clipboard()->setText(MethodsParagraph(outcome->result, outcome->passes),
                                        QClipboard::Clipboard);
  host_.say(Tr("Описание метода скопировано в буфер обмена."));
}

void ResultsExports::CopyTable() {
  if (view_->Result() == nullptr) {
    return;
  }
  QGuiApplication::clipboard()->setText(view_->TableText(), QClipboard::Clipboard);
  host_.say(view_->FitShown() ? Tr("Таблица подбора G скопирована в буфер обмена.")
                              : Tr("Таблица скопирована в буфер обмена."));
}

QString ResultsExports::SuggestedName(const QString& suffix) const {
  const comparison::ComparisonResult* result = view_->Result();
  const QFileInfo colony(result != nullptr ? QString::fromStdString(result->colonyName)
                                           : QString());
  const QString base = colony.completeBaseName().isEmpty()
                           ? Tr("сравнение")
                           : colony.completeBaseName() + Tr("_сравнение");
  return colony.isAbsolute() ? colony.dir().filePath(base + suffix) : base + suffix;
}

void ResultsExports::SaveTable() {
  if (view_->Result() == nullptr || !host_.chooseTableFile) {
    return;
  }
  const TableFileChoice choice = host_.chooseTableFile(
      SuggestedName(view_->FitShown() ? Tr("_подбор_G.csv") : QStringLiteral(".csv")));
  const QString& path = choice.path;
  if (path.isEmpty()) {
    return;
  }
  QString error;
  const bool saved = choice.workbook ? view_->SaveWorkbook(path, error)
                                     : view_->SaveTable(path, error, choice.forSpreadsheet);
  if (!saved) {
    host_.showError(error);
    return;
  }
  host_.say(Tr("Таблица сохранена: %1").arg(Quoted(path)));
}

void ResultsExports::SavePlot() {
  if (view_->Result() == nullptr || !host_.choosePlotFile) {
    return;
  }
  const QString path = host_.choosePlotFile(SuggestedName(QStringLiteral(".png")));
  if (path.isEmpty()) {
    return;
  }
  QString error;
  if (!view_->SavePlot(path, error)) {
    host_.showError(error);
    return;
  }
  host_.say(Tr("График сохранён: %1").arg(Quoted(path)));
}

void ResultsExports::CopyPlot() {
  if (view_->Result() == nullptr) {
    return;
  }
  const QImage image = view_->PlotImage();
  if (image.isNull()) {
    host_.showError(Tr("График слишком велик для буфера обмена: сохраните его в файл SVG."));
    return;
  }
  QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
  host_.say(Tr("График скопирован в буфер обмена."));
}

}  // namespace app
