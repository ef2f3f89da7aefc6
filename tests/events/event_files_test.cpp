/*
 * Checks saving and loading of the two event file kinds against real files. An .EVM file is the
 * 2048-byte event ring followed by the newest slot number. A .CEF file has 256 bytes: the first
 * 192 mirror image offsets 0x1700 to 0x17BF, and the rest is kept only in a CefStaging, which
 * therefore has to travel from load to save. Each test works in a folder of its own, and the
 * failure tests check that a refused load or save changes nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "events/event_code_file.h"
#include "events/event_code_table.h"
#include "events/event_file.h"
#include "events/event_rows.h"
#include "image/config_image.h"
#include "messages/cp1252.h"

namespace zelvox::events {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The sample files here are only read; whatever a test writes goes to dir_.
const fs::path kData = ZELVOX_TEST_DATA_DIR;

// A file that cannot be opened gives an empty vector, the same as an empty file, so the tests
// assert that a save succeeded before they compare its bytes.
Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces any file already there. The stream closes on return, so the bytes are on file before
// the code under test opens it; empty input makes a zero-length file.
void writeFile(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A buffer whose every byte differs from a freshly loaded one.
EventBuffer nonZeroBuffer() {
  EventBuffer b;
  for (std::size_t i = 0; i < b.bytes.size(); ++i)
    b.bytes[i] = static_cast<std::uint8_t>(i * 31 + 1);
  return b;
}

class EventFiles : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run in parallel out of each other's folders.
  // The removal clears what an aborted run with the same id may have left.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zelvox-events-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs after a failed ASSERT too, since that only leaves the test body.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// --- .EVM ---

TEST_F(EventFiles, EvmOfAFreshBufferIsZerosThenNewestSlot) {
  const fs::path p = dir_ / "novo.EVM";
  EventBuffer fresh;
  ASSERT_TRUE(saveEvm(p, fresh).ok());
  // The newest slot of a fresh buffer is 0, so its byte at the end is zero like the ring before
  // it.
  Bytes expected(EventBuffer::kSize, 0);
  EXPECT_EQ(readFile(p), expected);

  // Loading over a filled buffer shows that the zeros come from the file and were not there
  // already.
  EventBuffer loaded = nonZeroBuffer();
  ASSERT_TRUE(loadEvm(p, loaded).ok());
  EXPECT_EQ(loaded, fresh);
  const auto rows = ShowEvents(loaded, 0x90);
  // Rows are numbered even when their slot holds no record; the other cells then show a dash.
  EXPECT_EQ(rows[0].cells[0], "1");
  EXPECT_EQ(rows[255].cells[0], "256");
  EXPECT_EQ(rows[255].cells[1], "-");
}

TEST_F(EventFiles, EvmSampleOpensAndSavesByteIdentical) {
  const fs::path sample = kData / "events_sample.evm";
  EventBuffer b;
  ASSERT_TRUE(loadEvm(sample, b).ok());
  EXPECT_EQ(b.newestSlot(), 4);

  // Newest slot 4 is row 256; slots 0-3 are rows 252-255, slot 5 is row 1.
  const auto rows = ShowEvents(b, 0x90);
  EXPECT_EQ(rows[0].cells[1], "-");
  EXPECT_EQ(messages::utf8FromCp1252(rows[251].cells[2]), "Disparo");
  // Slot s is shown at index (s - 4 + 255) mod 256, so index 252 is slot 1, 253 is slot 2 and 254
  // is slot 3.
  EXPECT_TRUE(rows[252].EventRowMarked);
  EXPECT_EQ(rows[253].cells[1], "05/05/2049 - 07:01:09");
  EXPECT_EQ(rows[254].cells[1], "-");
  EXPECT_EQ(messages::utf8FromCp1252(rows[255].cells[2]), "Evento desconhecido (código 0x7F)");
  EXPECT_EQ(rows[255].cells[3], "207");

  const fs::path copy = dir_ / "copia.EVM";
  ASSERT_TRUE(saveEvm(copy, b).ok());
  EXPECT_EQ(readFile(copy), readFile(sample));
}

TEST_F(EventFiles, EvmLongerFileReadsItsFirst2049Bytes) {
  Bytes data = readFile(kData / "events_sample.evm");
  // Extra bytes at the end are no error: only a file that is too short is refused.
  data.insert(data.end(), 100, 0xEE);
  const fs::path p = dir_ / "longo.EVM";
  writeFile(p, data);
  EventBuffer b;
  ASSERT_TRUE(loadEvm(p, b).ok());
  EXPECT_EQ(Bytes(b.bytes.begin(), b.bytes.end()), Bytes(data.begin(), data.begin() + 2049));
}

TEST_F(EventFiles, EvmRejectedFilesLeaveTheBufferUntouched) {
  const fs::path shortFile = dir_ / "curto.EVM";
  writeFile(shortFile, Bytes(2048, 0x80));
  const fs::path emptyFile = dir_ / "vazio.EVM";
  writeFile(emptyFile, {});
  // 2048 bytes is the closest miss, a whole ring without the newest slot byte. An empty file
  // opens, so it counts as too short, while a missing file and a folder count as not opened. The
  // folder needs its own answer because Linux lets a program open one for reading.
  struct Case {
    fs::path path;
    FileError error;
    std::string message;
  } cases[] = {
      {shortFile, FileError::TooShort,
       "O arquivo \"" + shortFile.string() +
           "\" é muito curto para ser um arquivo de eventos (2048 de 2049 bytes). Nada foi "
           "alterado."},
      {emptyFile, FileError::TooShort,
       "O arquivo \"" + emptyFile.string() +
           "\" é muito curto para ser um arquivo de eventos (0 de 2049 bytes). Nada foi alterado."},
      {dir_ / "falta.EVM", FileError::OpenFailed,
       "Não foi possível abrir o arquivo \"" + (dir_ / "falta.EVM").string() +
           "\": o arquivo não existe."},
      {dir_, FileError::OpenFailed,
       "Não foi possível abrir o arquivo \"" + dir_.string() + "\": o nome indica uma pasta."},
  };
  for (const Case& c : cases) {
    // Each case gets a new buffer, so damage done by one cannot show up in the next.
    EventBuffer b = nonZeroBuffer();
    const EventBuffer before = b;
    const FileResult r = loadEvm(c.path, b);
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(b, before) << c.path;
  }
}

TEST_F(EventFiles, FailedSaveReportsAndKeepsWhatWasThere) {
  // The parent folder is missing, and the save has to report that instead of creating it.
  const fs::path noFolder = dir_ / "nao-existe" / "x.EVM";
  FileResult r = saveEvm(noFolder, EventBuffer{});
  EXPECT_EQ(r.error, FileError::WriteFailed);
  EXPECT_EQ(r.message, "Não foi possível gravar o arquivo \"" + noFolder.string() +
                           "\": a pasta não existe. Nenhum arquivo existente foi alterado.");

  // A folder in the file's place cannot be replaced; it survives untouched.
  const fs::path folder = dir_ / "pasta.CEF";
  // The inner folder gives the target some content, so a save that cleared the folder first would
  // be noticed.
  fs::create_directories(folder / "dentro");
  CefStaging staging;
  r = saveCef(folder, image::ConfigImage{}, staging);
  EXPECT_EQ(r.error, FileError::WriteFailed);
  EXPECT_TRUE(fs::is_directory(folder / "dentro"));
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(EventFiles, SaveReplacesAnExistingFile) {
  const fs::path p = dir_ / "eventos.EVM";
  // The old file is longer than the new one, so writing over it without cutting it would leave
  // 2951 bytes of 0x77 at the end.
  writeFile(p, Bytes(5000, 0x77));
  EventBuffer b;
  b.setNewestSlot(9);
  ASSERT_TRUE(saveEvm(p, b).ok());
  Bytes expected(EventBuffer::kSize, 0);
  // The newest slot is the last of the 2049 bytes, at index 2048.
  expected.back() = 9;
  EXPECT_EQ(readFile(p), expected);
}

// --- .CEF ---

TEST_F(EventFiles, CefOfTheDefaultTableHasTheCodesAndZeroReservedBytes) {
  image::ConfigImage image;
  writeDefaultEventCodes(image);
  image[0x17BB] = 0x01;  // the five bytes after the table travel with it
  image[0x17BF] = 0x05;
  image[0x17C0] = 0x99;  // outside the region: not in the file
  CefStaging staging;
  const fs::path p = dir_ / "codigos.CEF";
  ASSERT_TRUE(saveCef(p, image, staging).ok());

  // A file offset is the image offset minus 0x1700, so 0x17BB becomes 187 and 0x17BF becomes 191.
  // 0x17C0 would be 192, but from there on the file takes the staging bytes, which are zero here.
  Bytes expected(CefStaging::kSize, 0);
  for (std::size_t r = 1; r <= kEventCodeCount; ++r)
    expected[r - 1] = defaultEventCode(r);
  expected[187] = 0x01;
  expected[191] = 0x05;
  EXPECT_EQ(readFile(p), expected);
}

TEST_F(EventFiles, CefOpenCopiesTheRegionAndSaveCarriesTheReservedBytes) {
  // The fixed seed gives the same image on every run, so a failure can be repeated.
  std::mt19937 rng(3);
  image::ConfigImage image;
  for (auto& b : image.bytes)
    b = static_cast<std::uint8_t>(rng());
  const image::ConfigImage before = image;
  const Bytes sample = readFile(kData / "events_sample.cef");
  CefStaging staging;
  ASSERT_TRUE(loadCef(kData / "events_sample.cef", image, staging).ok());

  // Walks the whole image, so a write outside the 192 bytes of the region fails as well as a wrong
  // byte inside it.
  for (std::size_t i = 0; i < image::ConfigImage::kSize; ++i) {
    const bool inRegion = i >= 0x1700 && i < 0x17C0;
    ASSERT_EQ(image[i], inRegion ? sample[i - 0x1700] : before[i]) << "offset " << i;
  }
  // The model is a field beside the bytes, so the loop above does not cover it.
  EXPECT_EQ(image.model, before.model);

  const fs::path copy = dir_ / "copia.CEF";
  ASSERT_TRUE(saveCef(copy, image, staging).ok());
  // Bytes 192 to 255 of the sample never enter the image; they can only come back through the
  // staging object.
  EXPECT_EQ(readFile(copy), sample);
}

TEST_F(EventFiles, CefRejectedFileLeavesImageAndStagingUntouched) {
  const fs::path p = dir_ / "curto.CEF";
  // One byte short. The file, the staging and the image hold different values, so even a partial
  // copy into either target would show.
  writeFile(p, Bytes(255, 0x33));
  image::ConfigImage image;
  writeDefaultEventCodes(image);
  CefStaging staging;
  staging.bytes.fill(0x44);
  const image::ConfigImage imageBefore = image;
  const CefStaging stagingBefore = staging;

  const FileResult r = loadCef(p, image, staging);
  EXPECT_EQ(r.error, FileError::TooShort);
  EXPECT_EQ(r.message, "O arquivo \"" + p.string() +
                           "\" é muito curto para ser um arquivo de códigos de eventos (255 de "
                           "256 bytes). Nada foi alterado.");
  EXPECT_EQ(image, imageBefore);
  EXPECT_EQ(staging, stagingBefore);
}

TEST_F(EventFiles, CefLongerFileReadsIts256Bytes) {
  Bytes data = readFile(kData / "events_sample.cef");
  data.insert(data.end(), 10, 0xEE);
  const fs::path p = dir_ / "longo.CEF";
  writeFile(p, data);
  image::ConfigImage image;
  CefStaging staging;
  ASSERT_TRUE(loadCef(p, image, staging).ok());
  EXPECT_EQ(Bytes(staging.bytes.begin(), staging.bytes.end()),
            Bytes(data.begin(), data.begin() + 256));
}

// The code functions work on any span of image bytes: one that ends inside the table
// reads 0 past its end and is never written past it (the guard byte after it).
TEST_F(EventFiles, CodesOfBytesEndingInsideTheTableStayInsideThem) {
  constexpr std::size_t kHeld = 10;  // codes of events 1-10
  // The table would go on past this memory: the code of event 10 is the last byte inside the span,
  // and the guard takes the place of event 11.
  Bytes memory(kEventCodeOffset + kHeld + 1, 0xC3);
  const std::span<std::uint8_t> bytes(memory.data(), memory.size() - 1);
  writeDefaultEventCodes(bytes);
  // Event 11 maps to the guard byte, so the call has to be dropped.
  setEventCode(bytes, kHeld + 1, 0x77);
  EXPECT_EQ(memory.back(), 0xC3);
  EXPECT_EQ(eventCode(bytes, kHeld), defaultEventCode(kHeld));
  // 0 and not 0xC3, which shows that the guard is not read either.
  EXPECT_EQ(eventCode(bytes, kHeld + 1), 0);
  EXPECT_EQ(eventCode(std::span<const std::uint8_t>(), 1), 0);

  // The file image keeps its full size, and codes that the span does not hold come out as 0.
  const auto cef = cefBytes(bytes, CefStaging{});
  EXPECT_EQ(cef[kHeld - 1], defaultEventCode(kHeld));
  EXPECT_EQ(cef[kHeld], 0);

  CefStaging staging;
  // A whole .CEF file may be loaded into a short span: staging receives the file, and the span
  // only the ten codes that fit.
  ASSERT_TRUE(loadCef(kData / "events_sample.cef", bytes, staging).ok());
  EXPECT_EQ(memory.back(), 0xC3);
  EXPECT_EQ(Bytes(memory.begin() + kEventCodeOffset, memory.end() - 1),
            Bytes(staging.bytes.begin(), staging.bytes.begin() + kHeld));
}

}  // namespace
}  // namespace zelvox::events
