/*
 * Runs the commands that need only files (new, show, diff, events and codes) from argument list to
 * printed output, and checks the exit code and the captured text. Each fixture test has a
 * temporary folder of its own, made before it and removed after it. The two output streams are
 * shared by all runs of a test and cleared at the start of each, so output must be read before the
 * next command runs. CSV quoting is tested directly, without the fixture.
 */
#include "app/cli/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image/config_image.h"
#include "image/kvr_file.h"

namespace zelvox::cli {
namespace {

namespace fs = std::filesystem;

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number in the name keeps test processes running side by side out of each other's
    // folder.
    dir_ =
        fs::temp_directory_path() / ("zelvox-cli-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Parses and runs one command as the user would type it. Arguments that do not parse fail the
  // test at once and return Usage, so the missing command line is never dereferenced.
  ExitCode run(std::vector<std::string> args) {
    out_.str({});
    err_.str({});
    const ParseResult parsed = parseCommandLine(args);
    EXPECT_TRUE(parsed.line) << parsed.error;
    if (!parsed.line)
      return ExitCode::Usage;
    return runFileCommand(*parsed.line, {}, Console{out_, err_});
  }

  // Splits the output of the latest run. The newline at the very end adds no empty line, and no
  // output gives an empty list.
  std::vector<std::string> outLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);)
      lines.push_back(l);
    return lines;
  }

  // Makes a file of n equal bytes; binary mode keeps the size exact.
  void writeBytes(const std::string& name, std::size_t n, std::uint8_t value = 0) const {
    std::ofstream(path(name), std::ios::binary) << std::string(n, static_cast<char>(value));
  }

  static std::string data(const char* name) {
    return std::string(ZELVOX_TEST_DATA_DIR) + "/" + name;
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(FileCommands, NewWritesTheStartConfigurationOfTheModel) {
  for (int model = 0; model < 4; ++model) {
    const std::string file = path("new" + std::to_string(model) + ".kvr");
    ASSERT_EQ(run({"new", file, "--model", std::to_string(model)}), ExitCode::Ok) << err_.str();
    EXPECT_EQ(fs::file_size(file), image::kKvrFileSize);
    image::ConfigImage image;
    ASSERT_TRUE(image::loadKvr(file, image));
    EXPECT_EQ(image.model, model);
    EXPECT_EQ(image[320], 0xFF);  // every zone enabled
    EXPECT_EQ(image[1485], 12);   // raised by the write-back
    EXPECT_NE(image[0x0800], 0);  // keypad names written
  }
  // Uses the file that the last round of the loop wrote, the one for model 3.
  ASSERT_EQ(run({"show", path("new3.kvr")}), ExitCode::Ok);
  EXPECT_EQ(outLines().front(), "[Geral 1]");
  EXPECT_EQ(outLines().at(1), "RadioGroup_modelo_KVR = KVR 518 NE");
}

TEST_F(FileCommands, DiffOfAFileAgainstItselfIsEmptyAndAgainstAnEditListsTheEdit) {
  const std::string a = path("a.kvr");
  const std::string b = path("b.kvr");
  ASSERT_EQ(run({"new", a}), ExitCode::Ok);
  ASSERT_EQ(run({"diff", a, a}), ExitCode::Ok);
  EXPECT_TRUE(out_.str().empty());

  image::ConfigImage image;
  ASSERT_TRUE(image::loadKvr(a, image));
  image[555] = 5;      // siren time
  image[675] |= 0x01;  // partitioning
  ASSERT_TRUE(image::saveKvr(b, image));
  // For diff this code means that the files differ, whatever its name suggests; equal files give
  // Ok.
  ASSERT_EQ(run({"diff", a, b}), ExitCode::PanelFailed);
  // The lines follow the order of the decoded fields, not that of the bytes: partitioning at byte
  // 675 comes before the siren time at byte 555.
  EXPECT_EQ(outLines(), (std::vector<std::string>{"Geral 1 / ChkBoxPartitioning: não -> sim",
                                                  "Geral 1 / SpinEdit6: 15 -> 5"}));
}

TEST_F(FileCommands, UnreadableFilesExitWithThreeAndPrintNothing) {
  writeBytes("short.kvr", 100);
  writeBytes("short.evm", 2048);
  writeBytes("short.cef", 255);
  const std::string good = path("good.kvr");
  ASSERT_EQ(run({"new", good}), ExitCode::Ok);
  // Covers missing files, files that are too short, a folder given as a file, and a target in a
  // folder that does not exist. For diff the bad file stands once on each side, so a good first
  // file must not lead to partial output.
  const std::vector<std::vector<std::string>> cases{
      {"show", path("missing.kvr")},
      {"show", path("short.kvr")},
      {"show", dir_.string()},
      {"show", path("short.kvr"), "--json"},
      {"events", path("short.evm")},
      {"events", path("missing.evm"), "--csv"},
      {"codes", path("short.cef")},
      {"diff", good, path("short.kvr")},
      {"diff", path("missing.kvr"), good},
      {"new", path("no/such/folder/x.kvr")},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(run(args), ExitCode::FileError) << args[0] << " " << args[1];
    EXPECT_TRUE(out_.str().empty()) << args[0];
    EXPECT_FALSE(err_.str().empty()) << args[0];
  }
}

TEST_F(FileCommands, NewLeavesAnExistingFileWhenItCannotWrite) {
  // A folder with the target's name makes the write fail even for a user with full rights; it must
  // still be there afterwards.
  fs::create_directories(dir_ / "folder.kvr");
  EXPECT_EQ(run({"new", path("folder.kvr")}), ExitCode::FileError);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.kvr"));
}

TEST_F(FileCommands, EventsPrintTheGridOldestFirst) {
  ASSERT_EQ(run({"events", data("events_sample.evm")}), ExitCode::Ok) << err_.str();
  const auto text = outLines();
  // One heading and 256 events, so the index of a line is also the number printed at its start.
  ASSERT_EQ(text.size(), 257u);
  EXPECT_EQ(text[0], "Número\tData / Horário\tEvento\tZona / Usuário\tPartição\tConta");
  EXPECT_TRUE(text[1].starts_with("1\t"));
  EXPECT_TRUE(text[256].starts_with("256\t"));

  ASSERT_EQ(run({"events", data("events_sample.evm"), "--csv"}), ExitCode::Ok);
  const auto csv = outLines();
  ASSERT_EQ(csv.size(), 257u);
  EXPECT_EQ(csv[0], "Número,Data / Horário,Evento,Zona / Usuário,Partição,Conta");
  for (std::size_t r = 1; r < csv.size(); ++r)
    EXPECT_TRUE(csv[r].starts_with(std::to_string(r) + ",")) << csv[r];
}

TEST_F(FileCommands, CodesPrintTheTable) {
  ASSERT_EQ(run({"codes", data("events_sample.cef")}), ExitCode::Ok) << err_.str();
  const auto lines = outLines();
  // One heading and 187 codes, which puts the last code at index 187.
  ASSERT_EQ(lines.size(), 188u);
  EXPECT_EQ(lines[0], "Evento\tCódigo");
  EXPECT_TRUE(lines[1].starts_with("Desativação pelo usuário 01\t"));
  EXPECT_TRUE(lines[187].starts_with("Reset de data e hora\t"));
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  // A comma, a quote, a line break or a leading space calls for quotes, and a quote inside is
  // doubled. Spaces, slashes and colons within the text do not, so dates stay plain.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" padded", "\" padded\""},
      {"01/02/2012 - 10:00:00", "01/02/2012 - 10:00:00"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(csvField(in), out) << in;
}

}  // namespace
}  // namespace zelvox::cli
