/*
 * Builds a fixed-size window by hand and connects its controls to the sampling and presentation
 * code. A click or Enter reaches BgenerateClick, which lends the sample and this window to the
 * run; the run works back through the RunWindow overrides, the picture pass through the
 * PictureWindow ones. The run occupies the window's own thread, and ProcessEvents lets clicks,
 * keys and a close arrive in the middle of it. StopFlag, runInProgress_ and closing_ therefore
 * carry state between an interrupting handler and the run suspended beneath it. The comparison
 * window is created on first request and reads the fields through a callback.
 */
#include "app/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>

#include "app/comparison_window.h"
#include "app/handler_guard.h"
#include "app/help_window.h"
#include "presentation/clipboard_export.h"
#include "sampling/generation_run.h"
#include "sampling/model_defaults.h"

namespace app {
namespace {

#include "app/nestsampler.xpm"

// Carriage return, character code 13; keyPressEvent passes it on for both Enter keys.
constexpr QChar kEnter(13);

// Holds "a run is in progress" for as long as the run's handler runs, however it ends.
class InProgress {
 public:
  explicit InProgress(bool& flag) : flag_(flag) { flag_ = true; }
  ~InProgress() { flag_ = false; }
  // Not copyable: the first copy destroyed would clear the flag while the run still goes on.
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;

 private:
  bool& flag_;
};

// The model's defaults in the four fields, as the window opens with them and "По умолчанию"
// restores them.
void ShowDefaultParameters(TForm1& form) {
  form.M->SetValue(sampling::kDefaultParameters.M);
  form.sigma2->SetValue(sampling::kDefaultParameters.sigma2);
  form.N->SetValue(sampling::kDefaultParameters.N);
  form.G->SetValue(sampling::kDefaultParameters.G);
}

QFrame* RaisedPanel(QWidget* parent, int left, int top, int width, int height) {
  auto* panel = new QFrame(parent);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setLineWidth(1);
  panel->setGeometry(left, top, width, height);
  panel->setFocusPolicy(Qt::NoFocus);
  return panel;
}

QLabel* Label(QWidget* parent, const QString& caption, int left, int top) {
  auto* label = new QLabel(caption, parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

PushButton* Button(QWidget* parent, const QString& caption, int left, int top, int width,
                   int height) {
  auto* button = new PushButton(caption, parent);
  button->setGeometry(left, top, width, height);
  button->setAutoDefault(false);
  return button;
}

// Fields differ only in type, step, range and height in the window; the shared left edge and size
// keep them in one column to the right of their labels.
NumericField* Field(QWidget* parent, NumericField::ValueType type, long double increment,
                    long double minValue, long double maxValue, int top) {
  auto* field = new NumericField(type, increment, minValue, maxValue, parent);
  field->setGeometry(144, top, 65, 21);
  return field;
}

}  // namespace

TForm1::TForm1(presentation::Clipboard& clipboard, presentation::MessageBox& messages,
               sampling::UtcClock clock)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      clipboard_(clipboard),
      messages_(messages),
      clock_(std::move(clock)),
      image_(sampling::kPictureWidth, sampling::kPictureHeight) {
  setWindowTitle(QStringLiteral("Генератор случайных выборок"));
  setWindowIcon(QIcon(QPixmap(nestsampler_xpm)));
  // The font is set before BuildControls because the labels size themselves to their inherited
  // text and the bold button font is derived from font().
  QFont font(presentation::QtPicture::FamilyFor(presentation::FontFace::MsSansSerif));
  font.setPixelSize(presentation::QtPicture::PixelHeight(8));
  setFont(font);
  // The order matters: BuildComparisonAccess attaches menus to Image1 and TLpoints, and FormCreate
  // writes into the parameter fields, so the controls must exist before both.
  BuildControls();
  BuildComparisonAccess();
  setGeometry(30, 37, 726, 493);
  // The size follows from the hand-placed controls: Panel1 ends at 216 + 505 = 721 across and 489
  // down, which leaves 5 and 4 pixels of margin.
  setFixedSize(726, 493);
  FormCreate();
  M->setFocus(Qt::OtherFocusReason);
}

// Defined here, where ComparisonWindow is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TForm1::~TForm1() = default;

// The comparison is reached without a control of its own, so that the window keeps its layout: a
// shortcut and the context menus of the sample's two views.
void TForm1::BuildComparisonAccess() {
  // The translation context is written out because the class has no Q_OBJECT, so a plain tr()
  // would look the text up under QWidget.
  CompareAction =
      new QAction(QCoreApplication::translate("app::TForm1", "Сравнить колонию с моделью…"), this);
  CompareAction->setObjectName(QStringLiteral("CompareAction"));
  CompareAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  CompareAction->setShortcutContext(Qt::WindowShortcut);
  // The shortcut works only while the action belongs to a widget; the context menu is built anew
  // at each request and could not keep it alive.
  addAction(CompareAction);
  QObject::connect(CompareAction, &QAction::triggered, this,
                   [this] { Handle([this] { OpenComparison(); }); });
  // F1: the help, also without a control of its own.
  auto* help = new QAction(this);
  help->setObjectName(QStringLiteral("HelpAction"));
  help->setShortcut(QKeySequence::HelpContents);
  help->setShortcutContext(Qt::WindowShortcut);
  addAction(help);
  QObject::connect(help, &QAction::triggered, this, [this] { Handle([this] { ShowHelp(this); }); });
  // Both views use the same handler, which captures the view because the position that arrives is
  // relative to it.
  for (QWidget* view : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(TLpoints)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, this,
                     [this, view](QPoint position) { ShowComparisonMenu(view, position); });
  }
}

void TForm1::ShowComparisonMenu(QWidget* widget, QPoint position) {
  auto* menu = new QMenu(this);
  // popup() returns at once, so the menu has to outlive this call; it deletes itself when closed.
  // CompareAction is only lent to it and remains owned by the window.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(CompareAction);
  // A scroll area reports the position in its viewport's coordinates, not its own, so the list has
  // to be mapped through the viewport or the menu would open slightly off.
  const QWidget* area = widget == TLpoints ? TLpoints->viewport() : widget;
  menu->popup(area->mapToGlobal(position));
}

ComparisonWindow* TForm1::OpenComparison() {
  if (!comparison_) {
    comparison_ = std::make_unique<ComparisonWindow>(
        [this] {
          // Evaluated when the comparison window calls it, not when that window is made, so it
          // gives the values then in the fields. N is not among them.
          return ModelFields{M->Value(), sigma2->Value(), G->Value()};
        },
        clock_);
    comparison_->setWindowIcon(windowIcon());
    // Hands over a job that was set before the window existed; later changes reach the window
    // through SetComparisonJob.
    comparison_->SetJob(comparisonJob_);
  }
  if (comparison_->isVisible()) {
    // A minimised window still counts as visible, and raise() alone would not restore it. The mask
    // clears only the minimised bit, so a maximised window stays maximised.
    comparison_->setWindowState(comparison_->windowState() & ~Qt::WindowMinimized);
    comparison_->raise();
  } else {
    comparison_->show();
  }
  comparison_->activateWindow();
  return comparison_.get();
}

void TForm1::SetComparisonJob(std::shared_ptr<ComparisonJob> job) {
  // Kept here as well, so that the job may be set before or after the comparison window is first
  // opened.
  comparisonJob_ = std::move(job);
  if (comparison_) {
    comparison_->SetJob(comparisonJob_);
  }
}

void TForm1::BuildControls() {
  using Type = NumericField::ValueType;
  Panel1 = RaisedPanel(this, 216, 0, 505, 489);
  Image1 = new PictureControl(image_, Panel1);
  // Offset by one pixel inside Panel1 so that the picture does not cover the panel's one-pixel
  // raised edge.
  Image1->setGeometry(1, 1, sampling::kPictureWidth, sampling::kPictureHeight);
  M = Field(this, Type::Float, 0.01L, 0.01L, 5, 0);
  sigma2 = Field(this, Type::Float, 0.01L, 0, 5, 32);
  N = Field(this, Type::Integer, 1, 0, 180, 64);
  Label1 = Label(this, QStringLiteral("Мат. ожидание"), 8, 8);
  Label2 = Label(this, QStringLiteral("Сигма в квадрате"), 8, 40);
  Label3 = Label(this, QStringLiteral("Число точек в выборке"), 8, 72);
  TLpoints = new TextListBox(this);
  TLpoints->setGeometry(8, 248, 201, 89);
  Bgenerate = Button(this, QStringLiteral("Сгенерить!"), 8, 344, 145, 33);
  QFont bold = font();
  bold.setBold(true);
  Bgenerate->setFont(bold);
  ProgressBar1 = new ProgressBar(this);
  ProgressBar1->setGeometry(8, 384, 201, 17);
  Panel2 = RaisedPanel(this, 8, 408, 201, 81);
  Button2 = Button(Panel2, QStringLiteral("Координаты в буфер"), 16, 8, 169, 25);
  BStop = Button(this, QStringLiteral("STOP"), 160, 344, 49, 33);
  Button1 = Button(Panel2, QStringLiteral("Картинку в буфер"), 16, 48, 169, 25);
  Label7 = Label(this, QStringLiteral("Густота"), 8, 104);
  G = Field(this, Type::Float, 0.01L, 0.0001L, 0.8L, 96);
  Button3 = Button(this, QStringLiteral("По умолчанию"), 8, 128, 201, 17);
  CLBox1 = new CheckListBox(this);
  CLBox1->setGeometry(8, 152, 201, 89);
  CLBox1->setToolTip(QStringLiteral("Что показывать на картинке"));
  // The position in this list is the number by which LayerChecked is asked, so reordering the
  // items changes what each tick controls. The initial ticks are repeated in Button3Click, which
  // has to agree with them.
  CLBox1->AddItem(QStringLiteral("Места для гнёзд"), true);
  CLBox1->AddItem(QStringLiteral("Гнёзда"), true);
  CLBox1->AddItem(QStringLiteral("Радиусы"), true);
  CLBox1->AddItem(QStringLiteral("Площадь"), true);
  CLBox1->AddItem(QStringLiteral("Масштаб"), true);
  CLBox1->AddItem(QStringLiteral("Координаты"), false);

  const std::pair<QWidget*, const char*> names[] = {
      {Panel1, "Panel1"},
      {Image1, "Image1"},
      {M, "M"},
      {sigma2, "sigma2"},
      {N, "N"},
      {Label1, "Label1"},
      {Label2, "Label2"},
      {Label3, "Label3"},
      {TLpoints, "TLpoints"},
      {Bgenerate, "Bgenerate"},
      {ProgressBar1, "ProgressBar1"},
      {Panel2, "Panel2"},
      {Button2, "Button2"},
      {BStop, "BStop"},
      {Button1, "Button1"},
      {Label7, "Label7"},
      {G, "G"},
      {Button3, "Button3"},
      {CLBox1, "CLBox1"},
  };
  for (const auto& [widget, name] : names) {
    widget->setObjectName(QLatin1String(name));
  }

  // Tab order: M, sigma2, N, G, Bgenerate, BStop, TLpoints, Button2, Button1, Button3, CLBox1.
  QWidget* const order[] = {M,        sigma2,  N,       G,       Bgenerate, BStop,
                            TLpoints, Button2, Button1, Button3, CLBox1};
  // Each call links one neighbouring pair, so the 11 controls take 10 calls; the bound i + 1 keeps
  // the last control from being paired with something past the end.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }

  M->onKeyPress = [this](QChar key) { MKeyPress(key); };
  sigma2->onKeyPress = [this](QChar key) { sigma2KeyPress(key); };
  N->onKeyPress = [this](QChar key) { NKeyPress(key); };
  G->onKeyPress = [this](QChar key) { GKeyPress(key); };
  QObject::connect(Bgenerate, &QPushButton::clicked, this, [this] { BgenerateClick(); });
  QObject::connect(BStop, &QPushButton::clicked, this, [this] { BStopClick(); });
  QObject::connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Defined in this source file, so only code here can use the template; the header merely declares
// it.
template <typename Handler>
void TForm1::Handle(Handler&& handler) {
  Guarded(messages_, std::forward<Handler>(handler));
}

void TForm1::FormCreate() {
  Handle([this] {
    // The generator is seeded once, when the window is built, and not before each run: successive
    // runs continue the same random sequence.
    sampling::SeedUniform(sample_.uniform, clock_);
    sampling::ClearNests(sample_.Nests);
    sampling::ClearNestPlaces(sample_.NestPlaces);
    ShowDefaultParameters(*this);
    picture_.HaveSample = false;
  });
}

void TForm1::FormClose() {
  Handle([this] {
    presentation::ClearPicture(image_);
    image_.SetFont(presentation::FontFace::MsSansSerif, presentation::clRed, 8);
    image_.TextOut(10, 10, "Wait! Cleaning memory...");
    // repaint() draws at once, whereas update() would only queue the notice until events are next
    // processed.
    Image1->repaint();
    // A run suspended in its event processing ends at its next test and draws nothing over the
    // notice; it finds the lists empty.
    sample_.StopFlag = true;
    // Nothing sets this back to false, so from here on DrawSample leaves the picture alone.
    closing_ = true;
    sampling::ClearNests(sample_.Nests);
    sampling::ClearNestPlaces(sample_.NestPlaces);
  });
}

void TForm1::EnterRule(QChar key) {
  // Enter can arrive while a run is processing events; without the second test it would start
  // another run on the same sample inside the first.
  if (key == kEnter && !runInProgress_) {
    BgenerateClick();
  }
}

void TForm1::FormKeyPress(QChar key) {
  EnterRule(key);
}
void TForm1::MKeyPress(QChar key) {
  EnterRule(key);
}
void TForm1::sigma2KeyPress(QChar key) {
  EnterRule(key);
}
void TForm1::NKeyPress(QChar key) {
  EnterRule(key);
}
void TForm1::GKeyPress(QChar key) {
  EnterRule(key);
}

void TForm1::BgenerateClick() {
  Handle([this] {
    // Lives inside the guarded lambda, so the flag is cleared on a normal return and also when the
    // run throws.
    const InProgress running(runInProgress_);
    ShowUnplacedNests(std::nullopt);  // until this run tells
    ShowUnplacedNests(sampling::BgenerateClick(sample_, *this));
  });
}

// Nests put at the centre for want of a free place are part of the sample as the model makes it,
// and at the defaults almost every other run has some: the count goes where a user looking at the
// sample finds it, without a box to close or a change to what the window shows.
void TForm1::ShowUnplacedNests(const std::optional<sampling::RunSummary>& run) {
  // A missing or refused run gives an empty tip, which removes the old one. A completed run gives
  // its count even when that is zero, so "0" differs from "nothing known".
  const QString tip = run && !run->refused
                          ? QStringLiteral("Гнёзд без свободного места, поставленных в центр: %1")
                                .arg(run->unplacedNests)
                          : QString();
  Image1->setToolTip(tip);
  TLpoints->setToolTip(tip);
}

void TForm1::BStopClick() {
  // Only raises the flag and returns to the event processing that called it; the run stops when it
  // next tests the flag.
  sample_.StopFlag = true;
}

void TForm1::Button3Click() {
  Handle([this] {
    ShowDefaultParameters(*this);
    for (int position = 0; position < CLBox1->count(); ++position) {
      // Ticks every layer except the coordinate labels, the same state the list is built with.
      CLBox1->SetChecked(position, position != presentation::kCoordinateLabelsLayer);
    }
  });
}

void TForm1::Button2Click() {
  // The namespace is needed: an unqualified name would find this method itself.
  Handle([this] { presentation::Button2Click(picture_, clipboard_, messages_); });
}

void TForm1::Button1Click() {
  Handle([this] { presentation::Button1Click(image_, clipboard_); });
}

long double TForm1::ReadParameter(sampling::Parameter parameter) {
  switch (parameter) {
    case sampling::Parameter::M:
      return M->Value();
    case sampling::Parameter::sigma2:
      return sigma2->Value();
    case sampling::Parameter::N:
      return N->Value();
    case sampling::Parameter::G:
      return G->Value();
  }
  return 0;
}

void TForm1::SetProgressMin(int value) {
  ProgressBar1->SetMin(value);
}
void TForm1::SetProgressMax(int value) {
  ProgressBar1->SetMax(value);
}
void TForm1::SetProgressPosition(int value) {
  ProgressBar1->SetPosition(value);
}

void TForm1::SetButtonEnabled(sampling::RunButton which, bool enabled) {
  // Two values are tested by name, and whatever else comes in means Button2; a new RunButton value
  // needs its own case here.
  PushButton* button = which == sampling::RunButton::Bgenerate ? Bgenerate
                       : which == sampling::RunButton::Button1 ? Button1
                                                               : Button2;
  // A disabled control cannot hold the focus; it passes to the window itself, not to the next
  // control, so that Enter then starts the next run.
  if (!enabled && button->hasFocus()) {
    setFocus(Qt::OtherFocusReason);
  }
  button->setEnabled(enabled);
}

void TForm1::ProcessEvents() {
  // User input is included on purpose of the design seen in the handlers: STOP, Enter and a close
  // can all run inside this call, before the run continues.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm1::DrawSample(double plotSide) {
  if (closing_) {
    return;  // the close notice stays
  }
  // Draws into image_, which the pass obtains through Picture(); the control shows the result only
  // after the update() that follows.
  presentation::DrawSample(plotSide, sample_, picture_, *this);
  Image1->update();
}

bool TForm1::LayerChecked(int position) {
  return CLBox1->IsChecked(position);
}
presentation::Canvas& TForm1::Picture() {
  return image_;
}
presentation::TextLines& TForm1::CoordinateList() {
  return *TLpoints;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Keys typed into a control never reach the window's own handler.
  if (QApplication::focusWidget() != nullptr && QApplication::focusWidget() != this) {
    event->ignore();
    return;
  }
  // Qt distinguishes the main Enter key from the one on the numeric pad; both start a run. Other
  // keys go on to the default handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    FormKeyPress(kEnter);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
  // The window has a fixed size; a window manager that maximises it anyway is undone.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
    // This call raises a further state event, but by then the maximised bit is clear, so the
    // handler does not repeat itself. Other state bits are kept.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(726, 493);
  }
  QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Comes first so that StopFlag is already set if the close arrived during a run, which then ends
  // after this handler returns to it.
  FormClose();
  // The comparison window goes with the main window, so that the program ends; a comparison
  // running there is asked to stop.
  if (comparison_) {
    comparison_->close();
  }
  event->accept();
}

}  // namespace app
