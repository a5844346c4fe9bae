#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cli {

// One output a command was asked for: its option and the name given, if any.
struct NamedOutput {
  std::string option;                  // "--curves"
  std::optional<std::string> name;     // nullopt: not asked for
  bool mayShareStandardOutput = true;  // false for an output that would garble the report
};

// Where an output goes: nowhere, a file of its own, or standard output, in the stream that
// carries the report, so that neither overwrites the other.
enum class Destination { None, File, StandardOutput };

// Decides where each of `outputs` goes before any work is done, or says in one line why they
// cannot be written: `-`, and a name that stands for standard output's own descriptor
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1) or the terminal or pipe it goes to, are standard
// output; an output is refused when it would replace the file standard output goes to, when two
// name one file (a device such as /dev/null excepted), when it would overwrite the colony read
// from `colony` (a file's name, or "-" for standard input), and when one that may not share
// standard output names it.
std::variant<std::vector<Destination>, std::string> PlanOutputs(
    const std::vector<NamedOutput>& outputs, const std::string& colony);

}  // namespace cli
