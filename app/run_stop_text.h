#pragma once

#include <QString>

#include "comparison/simulation_set.h"
#include "sampling/refusal_reason.h"

namespace app {

// Why the model refuses a colony's runs, and what would bring them within reach, in Russian.
QString ModelRefusalText(const sampling::Refusal& refusal);

// Why a set of runs ended before it was whole: "моделирование 17 отклонено: ...".
QString RunStopText(const comparison::RunStop& stop);

}  // namespace app
