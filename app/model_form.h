#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/summary_function.h"
#include "app/command_line.h"
#include "app/comparison_job.h"
#include "comparison/colony_reader.h"

class QFormLayout;

namespace app {

// The main window's model fields, as its run would read them.
struct ModelFields {
  long double M = 0;
  long double sigma2 = 0;
  long double G = 0;
};
using ModelFieldsSource = std::function<ModelFields()>;

// The comparison window's form «Модель»: M, σ², the simulations' radii, G, the runs, the level,
// rmax and the seed, each field with its message under it, read in the user's decimal notation and
// checked into a request.
class ModelForm : public QGroupBox {
  Q_OBJECT

 public:
  explicit ModelForm(QWidget* parent = nullptr);

  // A colony loaded: with radii, M and σ² show their mean and variance (`mText`, `sigma2Text`),
  // which stand for the exact values while the text is unchanged, unless the user typed values of
  // their own, which stay; the colony's radii are the simulations' unless the user chose the
  // model's. Without radii both must be given and the model draws the radii.
  void ShowColony(const comparison::Colony& colony, const QString& mText,
                  const QString& sigma2Text);
  // The fields the command line gives; G is cleared when the fit is to look for it.
  void Fill(const ComparisonStart& start);
  void TakeModelFields(const ModelFields& fields);  // "Взять из главного окна"
  void SetSeed(std::uint32_t seed);
  // Reads and checks every field into `request` (all but its colony) for `colony` (null when none
  // is loaded), with `autoG` leaving G to the fit; marks each bad field and returns the first, or
  // null when every field is good.
  QLineEdit* Read(bool autoG, const comparison::Colony* colony, ComparisonRequest& request);
  // Whether the fields take input; the radii's choice only for a colony with radii.
  void SetEditable(bool editable, bool colonyHasRadii);
  // What is wrong with a field (its tooltip says so too), empty when the field is fine.
  QString ErrorOf(const QLineEdit* field) const;
  // «Label»: the message, for a line of the window's; empty when the field is fine.
  QString ErrorSentence(const QLineEdit* field) const;

 signals:
  void Submitted();            // Enter in a field
  void FromMainWindowAsked();  // "Взять из главного окна"

 private:
  QLineEdit* AddField(QFormLayout* form, const QString& label, const QString& tip);
  void SetFieldError(QLineEdit* field, const QString& text);
  void ClearFieldErrors();

  QLineEdit* mField = nullptr;
  QLineEdit* sigma2Field = nullptr;
  // The simulations' radii: the colony's own (item 0, the default for a colony with radii) or the
  // model's draws (item 1, the only choice without radii).
  QComboBox* radiiChoice = nullptr;
  QLineEdit* gField = nullptr;
  QLineEdit* runsField = nullptr;
  // Empty: every G has runsField's simulations; a number: the deviation test decided sequentially
  // up to it.
  QLineEdit* runsMaxField = nullptr;
  QLineEdit* levelField = nullptr;
  QLineEdit* rmaxField = nullptr;
  // A box for each summary function beside the headline's G(r) and L(r), compared when ticked.
  std::vector<std::pair<analysis::SummaryFunction, QCheckBox*>> functionChoices_;
  QLineEdit* seedField = nullptr;
  QPushButton* fromMainWindowButton = nullptr;
  // Each field's label, tooltip and message.
  struct FieldText {
    QString label;
    QString tip;
    QString error;
  };
  QHash<const QLineEdit*, FieldText> fields_;
  // The texts the model fields were filled with from the colony's radii: unchanged, they stand for
  // the exact mean and variance rather than their decimal text.
  QString radiiMText_;
  QString radiiSigma2Text_;
  // The radii's choice the user made, kept for the next colony with radii; none: the colony's own.
  std::optional<int> radiiChosen_;
};

}  // namespace app
