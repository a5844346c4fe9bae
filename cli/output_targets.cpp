/*
 * Settles where the requested outputs will go before anything is written. PlanOutputs makes two
 * passes: the first takes an identity for each name given and sorts it into file or standard
 * output, the second compares the files with one another and with the colony. Names are matched by
 * what they lead to rather than by spelling, so a link counts as the file behind it. The first
 * conflict found ends the planning with a sentence for the user.
 */
#include "cli/output_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "cli/output_path.h"
#include "cli/report_text.h"

namespace cli {
namespace {

// What a name leads to: an existing file's device and inode, or, for a file yet to be made, the
// absolute path it will have.
struct Identity {
  bool exists = false;
  struct stat status {};
  std::string path;
};

// stat follows symbolic links, so a link and its target get the same device and inode.
Identity IdentityOf(const std::string& name) {
  Identity identity;
  if (::stat(name.c_str(), &identity.status) == 0) {
    identity.exists = true;
    return identity;
  }
  std::error_code error;
  // out.csv and ./out.csv become one absolute path though neither exists yet: weakly_canonical
  // accepts a path whose end is missing.
  identity.path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
  if (error) {
    identity.path = name;
  }
  return identity;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Same(const Identity& a, const Identity& b) {
  if (a.exists != b.exists) {
    return false;
  }
  return a.exists ? SameFile(a.status, b.status) : a.path == b.path;
}

// True when `name` stands for one of the program's own descriptors rather than for a file: a
// name in /proc's descriptor folders, or a link into /proc (/dev/stdout, /dev/fd/1).
bool NamesADescriptor(const std::string& name) {
  struct stat link {};
  if (::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char target[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for the one added below.
    const ssize_t size = ::readlink(name.c_str(), target, sizeof target - 1);
    if (size > 0) {
      target[size] = '\0';
      if (std::strncmp(target, "/proc/", 6) == 0) {
        return true;
      }
    }
  }
  // /proc/self/fd/1 is a link that may read as an ordinary file's path, which the test above
  // misses; the folder it lies in still tells.
  return InProc(name);
}

std::string Named(const NamedOutput& output) {
  return output.option + " " + Printable(*output.name);
}

}  // namespace

// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
std::variant<std::vector<Destination>, std::string> PlanOutputs(
    const std::vector<NamedOutput>& outputs, const std::string& colony) {
  struct stat standardOutput {};
  const bool haveStandardOutput = ::fstat(STDOUT_FILENO, &standardOutput) == 0;
  std::vector<Destination> destinations(outputs.size(), Destination::None);
  std::vector<Identity> identities(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& output = outputs[i];
    if (!output.name) {
      continue;
    }
    const std::string& name = *output.name;
    identities[i] = IdentityOf(name);
    const Identity& identity = identities[i];
    destinations[i] = Destination::File;
    if (name == "-") {
      destinations[i] = Destination::StandardOutput;
    } else if (haveStandardOutput && identity.exists && SameFile(identity.status, standardOutput)) {
      // With standard output redirected to report.txt, the name report.txt is refused, while
      // /dev/stdout, which has the same inode, joins the report's stream.
      if (S_ISREG(identity.status.st_mode) && !NamesADescriptor(name)) {
        return Named(output) +
               ": is the file standard output goes to; the output would replace it, and the "
               "report with it";
      }
      destinations[i] = Destination::StandardOutput;
    }
    if (destinations[i] == Destination::StandardOutput && !output.mayShareStandardOutput) {
      return Named(output) +
             ": standard output carries the report; give this output a file of its own";
    }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (destinations[i] != Destination::File) {
      continue;
    }
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      // A character device such as /dev/null has no content to replace, so two outputs may name
      // it; a named pipe given twice is refused.
      if (destinations[j] == Destination::File && Same(identities[i], identities[j]) &&
          !(identities[i].exists && S_ISCHR(identities[i].status.st_mode))) {
        return Named(outputs[i]) + " and " + Named(outputs[j]) +
               " name one file; give each output its own";
      }
    }
    std::error_code error;
    // With an error code, equivalent returns false for an output that does not exist yet instead
    // of throwing.
    if (colony != "-" && std::filesystem::equivalent(*outputs[i].name, colony, error)) {
      return Printable(*outputs[i].name) + ": is the colony file; the output would overwrite it";
    }
    struct stat standardInput {};
    // Only a regular file on standard input can be overwritten; a terminal or a pipe passes.
    if (colony == "-" && identities[i].exists && ::fstat(STDIN_FILENO, &standardInput) == 0 &&
        S_ISREG(standardInput.st_mode) && SameFile(identities[i].status, standardInput)) {
      return Printable(*outputs[i].name) +
             ": is the colony read from standard input; the output would overwrite it";
    }
  }
  return destinations;
}

}  // namespace cli
