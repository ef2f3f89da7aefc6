/*
 * Checks the factory configuration byte by byte, then as the editors show it, then through a save
 * and a reopen. The image and the editor state come together from one call, and UpdateEEPROM
 * carries the state into the image while ShowEEPROM goes the other way. The last test runs that
 * circle through two files and expects them to be equal. It works in a folder of its own under the
 * build directory, which it empties before it starts and removes at the end.
 */
#include "image/default_image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <vector>

#include "common/file_io.h"
#include "events/event_code_table.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"
#include "image_map.h"

namespace zelvox::image {
namespace {

TEST(DefaultImage, HoldsTheFactoryConfiguration) {
  const DefaultConfiguration d = makeDefaultConfiguration();
  const ConfigImage& img = d.image;
  EXPECT_EQ(img.model, 0);

  // Only the bytes that are not zero are listed. Codes are held as digit pairs with 0 stored as A,
  // so 8306 becomes 0x83 0xA6 and the unused pair after it 0xAA.
  const std::map<std::size_t, std::uint8_t> fields{
      {0, 0x83},    {1, 0xA6},    {2, 0xAA},                  // master 8306 00
      {186, 0x84},  {187, 0x62},  {188, 0xAA},                // installer 8462 00
      {189, 0x5A},  {190, 0x24},  {191, 0x13},                // remote password 502413
      {512, 0xAA},  {513, 0xAA},  {514, 0xAA},  {515, 0xAA},  // accounts "0000"
      {547, 1},     {553, 0x0A},  {554, 0x0A},  {555, 15},    {556, 30},
      {557, 30},    {558, 30},    {561, 0xFF},  {562, 0xFF},  {563, 30},
      {584, 9},     {685, 0xFF},  {686, 0xFF},  {687, 0xFF},  {688, 0xFF},
      {689, 0xFF},  {693, 0xFF},  {694, 0xFF},  {695, 0xFF},  {696, 0x01},
      {1028, 0x23}, {1029, 0x31}, {1074, 0x23}, {1075, 0x31},  // ports 9009
      {1156, 2},                                               // Ethernet then GPRS
      {1171, 192},  {1172, 168},  {1173, 1},    {1174, 100},  {1175, 255},
      {1176, 255},  {1177, 255},  {1178, 0},    {1179, 192},  {1180, 168},
      {1181, 1},    {1182, 1},    {1192, 1},    {1288, '0'},  {1289, '0'},
      {1290, '0'},  {1291, '0'},  {1384, '0'},  {1385, '0'},  {1386, '0'},
      {1387, '0'},  {1395, 1},    {1484, 5},    {1485, 12},   {320, 0xFF},
      {321, 0xFF},  {322, 0xFF},  {323, 0xFF},  // every zone enabled
      {324, 0xFF},  {325, 0xFF},  {326, 0xFF},  {327, 0xFF},
  };
  // The event codes fill one block and are compared with their own table. That table counts from
  // 1, so the first byte of the block is code 1.
  const std::size_t codesEnd = events::kEventCodeOffset + events::kEventCodeCount;
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    if (i >= events::kEventCodeOffset && i < codesEnd) {
      EXPECT_EQ(img[i], events::defaultEventCode(i - events::kEventCodeOffset + 1)) << i;
      continue;
    }
    // An offset missing from the map must hold 0, so a default written to a wrong place fails even
    // if the right place is also filled.
    const auto it = fields.find(i);
    EXPECT_EQ(int(img[i]), it == fields.end() ? 0 : int(it->second)) << "offset " << i;
  }
}

TEST(DefaultImage, EditorsShowTheDefaults) {
  const EditorState s = makeDefaultConfiguration().state;
  EXPECT_EQ(s.PassGrid[1][1], "8306");
  EXPECT_EQ(s.PassGrid[63][1], "8462");
  // The remote password is spread over two cells of row 64, and only the two joined give all six
  // digits.
  EXPECT_EQ(s.PassGrid[64][1] + s.PassGrid[64][6], "502413");
  EXPECT_EQ(s.PassGrid[2][1], "");
  for (int z = 1; z <= 24; ++z) {
    EXPECT_EQ(s.ZonesGrid[z][1], "2") << z;  // "Nenhuma"
    EXPECT_EQ(s.ZonesGrid[z][2], "1") << z;  // enabled
    EXPECT_EQ(s.ZonesGrid[z][3], "0") << z;  // "Comum"
  }
  EXPECT_EQ(s.PhonesGrid[1][1], " Monitoramento #1");
  EXPECT_EQ(s.PhonesGrid[8][0], "       8");
  EXPECT_EQ(s.MaskEdit1, "0000");
  EXPECT_FALSE(s.CBPeriodicTestTime);
  EXPECT_EQ(s.RGEthGPRSPrio, 2);
  EXPECT_EQ(s.SEPortaIP2, 9009);
  EXPECT_EQ(s.presentation.RadioGroup4Items.size(), 4u);
  EXPECT_TRUE(s.presentation.firstPageToFront);
}

// The remote password takes three bytes from 189, two digits in each: 345678 gives 0x34, 0x56,
// 0x78.
TEST(DefaultImage, OtherFactoryCodesComeFromTheCaller) {
  const ConfigImage img = makeDefaultImage({"1111", "2222", "345678"});
  EXPECT_EQ(img[0], 0x11);
  EXPECT_EQ(img[186], 0x22);
  EXPECT_EQ(img[189], 0x34);
  EXPECT_EQ(img[191], 0x78);
}

TEST(DefaultImage, SavedAndReopenedGivesTheSameFile) {
  const std::filesystem::path dir =
      std::filesystem::path(ZELVOX_BINARY_DIR) / "image_default_kvr_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);

  // Save: write-back, then the file.
  DefaultConfiguration d = makeDefaultConfiguration();
  // The write-back has to come before the save, because saveKvr is given only the image and not
  // the editor state.
  ASSERT_TRUE(UpdateEEPROM(d.state, d.image, {}).ok());
  ASSERT_TRUE(saveKvr(dir / "a.KVR", d.image).ok());

  // Open into another image, show, save again.
  ConfigImage reopened;
  ASSERT_TRUE(loadKvr(dir / "a.KVR", reopened).ok());
  // The state starts from the editor defaults and not from d.state, so what is saved next has
  // passed through the file.
  EditorState s = defaultEditorState();
  ShowEEPROM(reopened, s, {});
  ASSERT_TRUE(UpdateEEPROM(s, reopened, {}).ok());
  ASSERT_TRUE(saveKvr(dir / "b.KVR", reopened).ok());

  std::vector<std::uint8_t> a, b;
  // readWholeFile gives a value that tests false when it succeeds, hence ASSERT_FALSE.
  ASSERT_FALSE(common::readWholeFile(dir / "a.KVR", a, 1 << 16));
  ASSERT_FALSE(common::readWholeFile(dir / "b.KVR", b, 1 << 16));
  EXPECT_EQ(a.size(), kKvrFileSize);
  EXPECT_EQ(a, b);
  // The file begins with the image bytes in order, so an image offset is also the offset in the
  // file.
  EXPECT_TRUE(std::equal(d.image.bytes.begin(), d.image.bytes.end(), a.begin()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelvox::image
