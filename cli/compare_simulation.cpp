/*
 * Translates the batch tool's options into a call of comparison::Simulate, whose set is returned
 * as it comes.
 */
#include "cli/compare_simulation.h"

#include "cli/run_record.h"

namespace cli {

SimulationSet Simulate(const BatchOptions& model, std::uint32_t seed,
                       const analysis::Measures& colony, const analysis::Grids& grids,
                       bool withRadii, double level, const SimulationSinks& sinks,
                       std::size_t curveBudget) {
  comparison::SimulationSinks forwarded;
  // The CsvRows formatter is set only together with a row sink; without one both stay unset.
  if (sinks.rows) {
    forwarded.format = CsvRows;
    forwarded.rows = sinks.rows;
  }
  forwarded.progress = sinks.progress;
  return comparison::Simulate({model.M, model.sigma2, model.N, model.G}, {model.runs, model.jobs},
                              seed, colony, grids, withRadii, level, {}, forwarded, curveBudget);
}

}  // namespace cli
