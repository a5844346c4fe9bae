#include "cli/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "cli/descriptor_buffer.h"
#include "cli/system_reason.h"
#include "common/run_main.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for each test, so that what a test leaves in it can be listed.
class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "output_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_;
};

// Small pieces, one larger than the stream's buffer and one that just fills what is left of it:
// every path through the buffer, in order.
std::string WriteInPieces(std::ostream& out) {
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string piece = i == 1000   ? std::string(200000, 'x')
                              : i == 2000 ? std::string(65536 - 7, 'y')
                                          : std::to_string(i) + ",";
    out << piece;
    expected += piece;
  }
  out.put('\n');
  return expected + '\n';
}

TEST_F(OutputFileTest, AppearsUnderItsNameOnlyWhenCompleteAndLeavesNothingElse) {
  const fs::path path = folder_ / "samples.csv";
  std::string error;
  const auto file = OutputFile::Start(path.string(), error);
  ASSERT_TRUE(file) << error;
  const std::string expected = WriteInPieces(file->Stream());
  file->Stream().flush();
  EXPECT_FALSE(fs::exists(path)) << "the final name is taken before the file is complete";
  EXPECT_EQ(Names().size(), 1u);
  ASSERT_TRUE(file->Finish(error)) << error;
  EXPECT_EQ(Contents(path), expected);
  EXPECT_EQ(Names(), std::set<std::string>{"samples.csv"});
}

TEST_F(OutputFileTest, AnUnfinishedFileLeavesTheOldOneAsItWas) {
  const fs::path path = folder_ / "curves.csv";
  Put(path, "the old curves\n");
  {
    std::string error;
    const auto file = OutputFile::Start(path.string(), error);
    ASSERT_TRUE(file) << error;
    file->Stream() << "half of the new ";
    file->Stream().flush();
  }
  EXPECT_EQ(Contents(path), "the old curves\n");
  EXPECT_EQ(Names(), std::set<std::string>{"curves.csv"});
}

// Unwinding from an unexpected exception removes the temporary file, which an exception escaping
// main would not promise.
TEST_F(OutputFileTest, AnExceptionThroughTheLastHandlerRemovesTheTemporaryFile) {
  std::ostringstream err;
  const int status = common::RunMain("tool", err, [this]() -> int {
    std::string error;
    const auto file = OutputFile::Start((folder_ / "plot.svg").string(), error);
    file->Stream() << "<svg";
    file->Stream().flush();
    throw std::runtime_error("drawing went wrong");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "tool: unexpected error: drawing went wrong\n");
  EXPECT_TRUE(Names().empty());
}

// A link is followed: the file it leads to is replaced and the link stays, wherever it points.
TEST_F(OutputFileTest, ALinkStaysALinkToTheNewFile) {
  fs::create_directory(folder_ / "elsewhere");
  Put(folder_ / "elsewhere" / "old.png", "old");
  struct Case {
    std::string link;
    std::string target;  // as the link holds it
    std::string file;    // where the text must land
  };
  const Case cases[] = {
      {"to-old.png", "elsewhere/old.png", "elsewhere/old.png"},
      {"to-new.png", "elsewhere/new.png", "elsewhere/new.png"},  // dangling until written
      {"chain.png", "to-old.png", "elsewhere/old.png"},
      {"absolute.png", (folder_ / "elsewhere" / "abs.png").string(), "elsewhere/abs.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.target, folder_ / c.link);
    std::string error;
    ASSERT_TRUE(WriteWholeFile((folder_ / c.link).string(), c.link, error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder_ / c.link));
    EXPECT_EQ(fs::read_symlink(folder_ / c.link), c.target);
    EXPECT_EQ(Contents(folder_ / c.file), c.link);
  }
  for (const auto& entry : fs::directory_iterator(folder_ / "elsewhere")) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  const fs::path path = folder_ / "report.csv";
  Put(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path.string(), "new", error)) << error;
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(path), "new");
}

// A device has no file to replace: it is written in place, each write checked. Through a link,
// the link and the device stay what they were (as root a rename would replace either).
TEST_F(OutputFileTest, DevicesAreWrittenInPlaceAndTheirFailuresReported) {
  struct Case {
    const char* device;
    bool written;
    const char* reason;
  };
  for (const Case& c :
       {Case{"/dev/null", true, ""}, Case{"/dev/full", false, "No space left on device"}}) {
    SCOPED_TRACE(c.device);
    const fs::path link = folder_ / "device.png";
    fs::remove(link);
    fs::create_symlink(c.device, link);
    for (const std::string& path : {std::string(c.device), link.string()}) {
      std::string error;
      EXPECT_EQ(WriteWholeFile(path, std::string(100000, 'p'), error), c.written) << path;
      EXPECT_EQ(error, c.reason);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_character_file(c.device));
    EXPECT_EQ(Names(), std::set<std::string>{"device.png"});
  }
}

TEST_F(OutputFileTest, ANameThatCannotBeWrittenGivesTheSystemsReason) {
  struct Case {
    fs::path path;
    const char* reason;
  };
  Put(folder_ / "file", "");
  const Case cases[] = {
      {folder_ / "no-such-folder" / "x.csv", "No such file or directory"},
      {folder_ / "file" / "x.csv", "Not a directory"},
      {folder_, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(OutputFile::Start(c.path.string(), error)) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

// Standard output keeps streaming, and its first failure is kept with its reason.
TEST(DescriptorStream, KeepsTheFirstFailureWithItsReason) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int closed = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(closed, 0);
  ASSERT_EQ(::close(closed), 0);
  struct Case {
    int descriptor;
    int error;
  };
  for (const Case& c : {Case{full, ENOSPC}, Case{closed, EBADF}}) {
    DescriptorStream out(c.descriptor);
    out << "run,nest,x,y,r\n";
    EXPECT_EQ(out.Finish(), c.error);
    EXPECT_FALSE(out.good());
    out << std::string(100000, 'x');
    EXPECT_EQ(out.Finish(), c.error);
  }
  ::close(full);
}

TEST(DescriptorStream, StreamsEverythingInOrder) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string expected;
  {
    DescriptorStream out(ends[1]);
    out << "first row\n";
    out.flush();
    char got[32] = {};
    ASSERT_EQ(::read(ends[0], got, sizeof got), 10) << "a flushed row is there at once";
    EXPECT_STREQ(got, "first row\n");
    // A pipe holds less than this: the reader drains it while the rest is written.
    std::string read;
    std::thread reader([&] {
      char buffer[4096];
      ssize_t size;
      while ((size = ::read(ends[0], buffer, sizeof buffer)) > 0) {
        read.append(buffer, static_cast<std::size_t>(size));
      }
    });
    expected = WriteInPieces(out);
    EXPECT_EQ(out.Finish(), 0);
    ::close(ends[1]);
    reader.join();
    EXPECT_EQ(read, expected);
  }
  ::close(ends[0]);
}

// The reason reads the same in every locale, like every other message of the tool (the tests run
// under ru_RU.UTF-8 too, where strerror speaks Russian).
TEST(SystemReason, IsTheSameInEveryLocale) {
  EXPECT_EQ(SystemReason(ENOSPC), "No space left on device");
  EXPECT_EQ(SystemReason(EBADF), "Bad file descriptor");
  EXPECT_EQ(SystemReason(-5), "error -5");
}

TEST(RunMain, AnythingThrownIsOneLineAndStatusOne) {
  struct Case {
    const char* name;
    void (*raise)();
    const char* line;
  };
  const Case cases[] = {
      {"exception", [] { throw std::invalid_argument("not a number"); },
       "nestsampler-cli: unexpected error: not a number\n"},
      {"memory", [] { throw std::bad_alloc(); },
       "nestsampler-cli: unexpected error: out of memory\n"},
      {"anything", [] { throw 42; },
       "nestsampler-cli: unexpected error: an exception of unknown type\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(common::RunMain("nestsampler-cli", err,
                              [&]() -> int {
                                c.raise();
                                return 0;
                              }),
              1)
        << c.name;
    EXPECT_EQ(err.str(), c.line) << c.name;
  }
  std::ostringstream err;
  EXPECT_EQ(common::RunMain("nestsampler-cli", err, [] { return 2; }), 2);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace cli
