#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/descriptor_buffer.h"

namespace cli {

// A file the tool writes, complete or absent: the text goes to a temporary file beside the final
// one, which takes the final name only once all of it is written and on disk. Until then an
// interrupt (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT), an error or an exception removes the
// temporary file and leaves whatever was under the final name as it was.
//
// A name that is a symbolic link is followed: the file it leads to is replaced and the link stays.
// A name that leads to no regular file (a device such as /dev/null or /dev/full, a named pipe, or
// a descriptor such as /dev/stdout) is written in place, since there is no file to replace and a
// reader may be waiting on it; every write to it is checked all the same.
class OutputFile {
 public:
  // Opens the file for writing; null with the system's reason in `error` when it cannot be.
  static std::unique_ptr<OutputFile> Start(const std::string& path, std::string& error);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& Stream() { return stream_; }

  // Writes out what is left, puts the file on disk and gives it its final name. False with the
  // system's reason in `error` when any of that failed; the temporary file is then gone.
  bool Finish(std::string& error) { return Complete(error) && Commit(error); }

  // The two halves of Finish, so that several files can take their names together
  // (CommitTogether): Complete writes out what is left and puts it on disk under the temporary
  // name, which an interrupt still removes; Commit gives it its final name.
  bool Complete(std::string& error);
  bool Commit(std::string& error);

 private:
  OutputFile(int descriptor, std::string temporary, std::string final, int slot);
  void Discard();

  int descriptor_;
  std::string temporary_;  // empty when written in place
  std::string final_;
  int slot_;  // in the registry of temporary files an interrupt removes; -1 for none
  DescriptorStream stream_;
};

// Gives every completed file of `files` its final name with the interrupts held back, so that an
// interrupt leaves all of them or none: one that arrives meanwhile ends the program only once
// every file has its name. Returns, for each file, the system's reason it failed, empty where
// it took its name.
std::vector<std::string> CommitTogether(const std::vector<OutputFile*>& files);

// Writes `bytes` as the whole file `path`, complete or absent. False with the system's reason in
// `error`.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace cli
