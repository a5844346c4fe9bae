#pragma once

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/check_list_box.h"
#include "app/numeric_field.h"
#include "app/picture_control.h"
#include "app/progress_bar.h"
#include "app/push_button.h"
#include "app/text_list_box.h"
#include "presentation/clipboard_export.h"
#include "presentation/qt_picture.h"
#include "presentation/sample_picture.h"
#include "sampling/generation_run.h"
#include "sampling/run_window.h"
#include "sampling/sample_state.h"
#include "sampling/uniform.h"

namespace app {

class ComparisonJob;
class ComparisonWindow;

// The main window: four parameter fields, the layer list, the coordinate list, the Generate,
// STOP and defaults buttons, the two clipboard buttons, the progress bar and the picture. It
// owns the sample and the picture and lends itself to the run and to the picture pass.
class TForm1 : public QWidget, public sampling::RunWindow, public presentation::PictureWindow {
 public:
  TForm1(presentation::Clipboard& clipboard, presentation::MessageBox& messages,
         sampling::UtcClock clock = sampling::SystemUtcTimeOfDay);
  ~TForm1() override;

  // The controls, by their names.
  QFrame* Panel1;
  PictureControl* Image1;
  NumericField* M;
  NumericField* sigma2;
  NumericField* N;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  TextListBox* TLpoints;
  PushButton* Bgenerate;
  ProgressBar* ProgressBar1;
  QFrame* Panel2;
  PushButton* Button2;
  PushButton* BStop;
  PushButton* Button1;
  QLabel* Label7;
  NumericField* G;
  PushButton* Button3;
  CheckListBox* CLBox1;

  // The event handlers; each runs inside the error wrapper.
  void FormCreate();
  void FormClose();
  void FormKeyPress(QChar key);
  void MKeyPress(QChar key);
  void sigma2KeyPress(QChar key);
  void NKeyPress(QChar key);
  void GKeyPress(QChar key);
  void BgenerateClick();
  void BStopClick();
  void Button3Click();
  void Button2Click();
  void Button1Click();

  // "Сравнить колонию с моделью…": Ctrl+K and the context menus of the picture and of the
  // coordinate list. Opens the comparison window, or raises it when it is open already.
  QAction* CompareAction;
  ComparisonWindow* OpenComparison();
  // The comparison window once opened (it lives as long as this window), else null.
  ComparisonWindow* Comparison() const { return comparison_.get(); }
  // The comparison engine the comparison window runs.
  void SetComparisonJob(std::shared_ptr<ComparisonJob> job);

  bool RunInProgress() const { return runInProgress_; }
  const sampling::SampleState& Sample() const { return sample_; }
  const presentation::PictureState& PictureStateOf() const { return picture_; }
  const presentation::QtPicture& PictureImage() const { return image_; }

  // What the run and the picture pass need of the window.
  long double ReadParameter(sampling::Parameter parameter) override;
  void SetProgressMin(int value) override;
  void SetProgressMax(int value) override;
  void SetProgressPosition(int value) override;
  void SetButtonEnabled(sampling::RunButton button, bool enabled) override;
  void ProcessEvents() override;
  void DrawSample(double plotSide) override;
  bool LayerChecked(int position) override;
  presentation::Canvas& Picture() override;
  presentation::TextLines& CoordinateList() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  void BuildComparisonAccess();
  void ShowComparisonMenu(QWidget* widget, QPoint position);
  void ShowUnplacedNests(const std::optional<sampling::RunSummary>& run);
  void EnterRule(QChar key);
  template <typename Handler>
  void Handle(Handler&& handler);

  presentation::Clipboard& clipboard_;
  presentation::MessageBox& messages_;
  sampling::UtcClock clock_;
  sampling::SampleState sample_;
  presentation::PictureState picture_;
  presentation::QtPicture image_;
  bool runInProgress_ = false;
  bool closing_ = false;
  std::shared_ptr<ComparisonJob> comparisonJob_;
  std::unique_ptr<ComparisonWindow> comparison_;
};

}  // namespace app
