// Properties of one load (ShowEEPROM) followed by one write-back (UpdateEEPROM)
// that hold for any image.

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image_map.h"

namespace zelvox::image {
namespace {

using imagemap::normalised;
using imagemap::randomImage;
using imagemap::randomValidImage;
using imagemap::writableMask;

constexpr int kImagesPerCase = 150;

// Works on a copy because both calls may change the image: ShowEEPROM resets an invalid auto-arm
// time. The check is an EXPECT since ASSERT cannot be used in a function that returns a value.
ConfigImage loadAndWriteBack(const ConfigImage& in, const PanelSession& session = {}) {
  ConfigImage img = in;
  EditorState state = defaultEditorState();
  ShowEEPROM(img, state, session);
  EXPECT_TRUE(UpdateEEPROM(state, img, session).ok());
  return img;
}

// Bits set in the mask may be written; the comparison covers the others. It reports the first
// difference only, so one misplaced field does not flood the output.
void expectSameOutsideMask(const ConfigImage& before, const ConfigImage& after) {
  const auto& mask = writableMask();
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    if ((before[i] & ~mask[i]) != (after[i] & ~mask[i])) {
      ADD_FAILURE() << "reserved bits changed at offset " << i << ": 0x" << std::hex
                    << int(before[i]) << " -> 0x" << int(after[i]);
      return;
    }
  }
}

void expectSameImage(const ConfigImage& expected, const ConfigImage& actual) {
  // The model is held beside the indexed bytes, so the loop below would miss it.
  EXPECT_EQ(expected.model, actual.model);
  for (std::size_t i = 0; i < ConfigImage::kSize; ++i) {
    if (expected[i] != actual[i]) {
      ADD_FAILURE() << "offset " << i << ": expected 0x" << std::hex << int(expected[i])
                    << ", got 0x" << int(actual[i]);
      return;
    }
  }
}

// Sessions the editors meet: offline, and panels of each model on old and new firmware.
const PanelSession kSessions[] = {
    {false, 0, 0x90},   {true, 0x08, 0x11}, {true, 0x10, 0x12},
    {true, 0x18, 0x13}, {true, 0x1E, 0x20}, {true, 0x55, 0x10},
};

TEST(ImageRoundTrip, NoReservedBitEverChanges) {
  // The fixed seed gives the same images on every run, so the image number in a trace is enough to
  // find a failure again.
  std::mt19937 rng(20261222);
  for (const PanelSession& session : kSessions) {
    for (int n = 0; n < kImagesPerCase; ++n) {
      SCOPED_TRACE(testing::Message() << "session model 0x" << std::hex << int(session.PanelModel)
                                      << std::dec << ", image " << n);
      const ConfigImage before = randomImage(rng);
      expectSameOutsideMask(before, loadAndWriteBack(before, session));
    }
  }
}

TEST(ImageRoundTrip, WriteBackOfOtherEditorsKeepsEveryReservedBit) {
  // Editors loaded from one image, written into another: whatever the editors
  // hold, only the documented fields of the target change.
  std::mt19937 rng(31337);
  for (const PanelSession& session : kSessions) {
    for (int n = 0; n < kImagesPerCase; ++n) {
      ConfigImage source = randomImage(rng);
      EditorState state = defaultEditorState();
      ShowEEPROM(source, state, session);
      // A second random image makes the reserved bits of source and target differ. With one image
      // for both, as in the test above, reserved bits carried over from the loaded image would go
      // unnoticed.
      const ConfigImage before = randomImage(rng);
      ConfigImage target = before;
      ASSERT_TRUE(UpdateEEPROM(state, target, session).ok());
      expectSameOutsideMask(before, target);
    }
  }
}

TEST(ImageRoundTrip, EditorValuesNoWidgetWouldHoldStayInsideTheirFields) {
  for (int extreme : {-1, -100000, 256, 100000}) {
    EditorState s = defaultEditorState();
    for (int EditorState::*spin :
         {&EditorState::RadioGroup_modelo_KVR, &EditorState::SpinEdit2, &EditorState::SpinEdit6,
          &EditorState::SpinEdit_max_trig, &EditorState::SpinEdit4, &EditorState::RadioGroup2,
          &EditorState::RadioGroup4, &EditorState::RadioGroup5, &EditorState::RadioGroupPGM1,
          &EditorState::RadioGroupPGM2mode, &EditorState::SEPortaIP1,
          &EditorState::SEGPRSReconnectionTime, &EditorState::RGEthGPRSPrio}) {
      s.*spin = extreme;
    }
    // Far longer than the 40 bytes of a host name, and neither digits nor hex. The account editors
    // are left alone, because a bad account would end the write-back early and fail the ASSERT
    // below.
    const std::string junk(5000, '\xFF');
    for (auto& row : s.PassGrid)
      row.fill(junk);
    for (auto& row : s.ZonesGrid)
      row.fill(junk);
    for (auto& row : s.PhonesGrid)
      row.fill(junk);
    // Adds a run of 400 nines, more than an integer type can hold, to the address text.
    s.JvIPLocal = junk + "." + std::string(400, '9');
    s.EdtDNSDestino1 = s.MEPINOperadora2 = junk;

    std::mt19937 rng(static_cast<unsigned>(extreme));
    const ConfigImage before = randomImage(rng);
    ConfigImage img = before;
    ASSERT_TRUE(UpdateEEPROM(s, img, {}).ok());
    expectSameOutsideMask(before, img);
    EXPECT_LE(img.model, 3);
    ShowEEPROM(img, s, {});  // and back: every selection lands inside its list
    // The cast keeps the comparison signed: -1, which means no selection, passes, where an
    // unsigned comparison would turn it into a huge number.
    EXPECT_LT(s.RadioGroup4, static_cast<int>(s.presentation.RadioGroup4Items.size()));
    // The event nibble could hold up to 15, so this limit is tighter than the field itself.
    EXPECT_LE(s.RadioGroupPGM1, 12);
  }
}

TEST(ImageRoundTrip, ReproducesValidImagesApartFromTheNamedNormalisations) {
  std::mt19937 rng(4081);
  for (int model = 0; model < 4; ++model) {
    for (int n = 0; n < kImagesPerCase; ++n) {
      SCOPED_TRACE(testing::Message() << "model " << model << ", image " << n);
      const ConfigImage before = randomValidImage(rng, model);
      // The load and write-back use the offline session, so the firmware 1.1 rule that turns an
      // entry time of 0 into 1 plays no part here.
      expectSameImage(normalised(before), loadAndWriteBack(before));
    }
  }
}

TEST(ImageRoundTrip, SecondPassChangesNothing) {
  std::mt19937 rng(77);
  for (const PanelSession& session : kSessions) {
    for (int n = 0; n < kImagesPerCase / 3; ++n) {
      // The first pass settles whatever a write-back adjusts, so arbitrary images will do and the
      // second pass needs no normalised(). An entry time of 0 on firmware 1.1 becomes 1 once and
      // then stays 1.
      const ConfigImage once = loadAndWriteBack(randomImage(rng), session);
      expectSameImage(once, loadAndWriteBack(once, session));
    }
  }
}

TEST(ImageRoundTrip, ShowEEPROMChangesOnlyAnInvalidAutoArmTime) {
  std::mt19937 rng(9);
  for (int n = 0; n < kImagesPerCase; ++n) {
    const ConfigImage before = randomImage(rng);
    ConfigImage img = before;
    EditorState state = defaultEditorState();
    ShowEEPROM(img, state, {});
    ConfigImage expected = before;
    // One bad half resets both bytes: 12:60 becomes 0:00, not 12:00.
    if (before[544] > 23 || before[545] > 59)
      expected[544] = expected[545] = 0;
    expectSameImage(expected, img);
  }
}

}  // namespace
}  // namespace zelvox::image
