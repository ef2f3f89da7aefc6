#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/editor_state.h"
#include "image/editor_sync.h"
#include "image/field_catalogue.h"
#include "image/model_table.h"

namespace zelvox::image {
namespace {

TEST(ModelTable, RowsCodesAndRestrictedZones) {
  struct Case {
    int index;
    std::uint8_t code;
    int zones;
    std::vector<int> restricted;  // zones 1..zones that have no fast/smart/"N/A"
  };
  const Case cases[] = {
      {0, 0x08, 24, {11, 12, 13, 14, 15, 16, 17, 18}},
      {1, 0x10, 32, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
      {2, 0x18, 48, {}},
      {3, 0x1E, 48, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const PanelModelInfo& m = modelByIndex(c.index);
    EXPECT_EQ(m.index, c.index);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.zoneCount, c.zones);
    EXPECT_EQ(modelIndexForCode(c.code), c.index);
    std::vector<int> restricted = c.restricted;
    if (c.index >= 2) {
      for (int z = 25; z <= 48; ++z)
        restricted.push_back(z);
    }
    for (int z = 1; z <= c.zones; ++z) {
      const bool expected = std::find(restricted.begin(), restricted.end(), z) != restricted.end();
      EXPECT_EQ(isRestrictedZone(c.index, z), expected) << "zone " << z;
    }
  }
  EXPECT_EQ(modelByIndex(0).caption, "KVR 508 RF");
  EXPECT_EQ(modelByIndex(3).caption, "KVR 518 NE ");
  EXPECT_EQ(modelByIndex(7).index, 3);  // an ImageModel above 3 selects the last entry
  EXPECT_FALSE(modelIndexForCode(0x00).has_value());
  EXPECT_FALSE(modelIndexForCode(0x1F).has_value());
}

TEST(ModelProfile, PresentationFollowsTheSelectedModel) {
  struct Case {
    int index;
    int zones;
    bool pgm2, network, overload;
    std::size_t reportModes;
  };
  const Case cases[] = {
      {0, 24, false, false, false, 4},
      {1, 32, true, false, true, 4},
      {2, 48, true, false, true, 4},
      {3, 48, true, true, true, 8},
  };
  const ConfigImage image;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EditorState s = defaultEditorState();
    s.RadioGroup_modelo_KVR = c.index;
    ApplyModelProfile(image, s);
    const EditorPresentation& p = s.presentation;
    EXPECT_EQ(p.zoneCount, c.zones);
    EXPECT_EQ(p.ZonesGridRowCount, c.zones + 1);
    EXPECT_EQ(p.SGNameZonesRowCount, c.zones + 1);
    EXPECT_EQ(p.pgm2Enabled, c.pgm2);
    EXPECT_EQ(p.networkPagesVisible, c.network);
    EXPECT_EQ(p.ChkBoxSobrecargaAuxEnabled, c.overload);
    EXPECT_EQ(p.RadioGroup4Items.size(), c.reportModes);
  }
  EditorState s = defaultEditorState();
  s.RadioGroup_modelo_KVR = 3;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.presentation.RadioGroup4Items[7], "Duplo IP/telelefone");
}

TEST(ModelProfile, ShrinkingTheReportModeListKeepsTheLastEntry) {
  ConfigImage image;
  image[552] = 6;
  image.model = 3;
  EditorState s = defaultEditorState();
  ShowEEPROM(image, s, {});
  EXPECT_EQ(s.RadioGroup4, 6);
  EXPECT_EQ(s.presentation.RadioGroup4Items[6], "Duplo IP");
  s.RadioGroup_modelo_KVR = 2;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.RadioGroup4, 3);
  EXPECT_EQ(s.presentation.RadioGroup4Items[3], "Duplo");
  ASSERT_TRUE(UpdateEEPROM(s, image, {}).ok());
  EXPECT_EQ(image[552], 3);
  EXPECT_EQ(image.model, 2);
}

TEST(ModelProfile, SelectionComesFromThePanelWhenConnected) {
  struct Case {
    bool connected;
    std::uint8_t panelModel;
    std::uint8_t imageModel;
    int before;
    int expected;
  };
  const Case cases[] = {
      {false, 0x00, 1, 0, 1},  // offline: the image's model
      {false, 0x00, 7, 0, 3},  // an ImageModel above 3 selects the last entry
      {true, 0x18, 0, 0, 2},   // connected: the panel's model, whatever the image says
      {true, 0x1E, 1, 0, 3},  {true, 0x42, 0, 1, 1},  // unknown code: the selection stays
  };
  for (const Case& c : cases) {
    ConfigImage image;
    image.model = c.imageModel;
    EditorState s = defaultEditorState();
    s.RadioGroup_modelo_KVR = c.before;
    ShowEEPROM(image, s, {c.connected, c.panelModel, 0x20});
    EXPECT_EQ(s.RadioGroup_modelo_KVR, c.expected)
        << "connected " << c.connected << " code " << int(c.panelModel);
  }
}

TEST(ModelProfile, FollowingThePanelModelKeepsEditsTheImageCouldNotTake) {
  // The state after an UpdateEEPROM that stopped at a bad account: the edits after it
  // live only in the editors.
  ConfigImage image;
  EditorState s = defaultEditorState();
  ShowEEPROM(image, s, {});
  s.MaskEdit1 = "12G4";
  s.SpinEdit6 = 5;
  s.ChkBoxFastArm = true;
  s.JvIPLocal = "1.2.3.4";
  ASSERT_FALSE(UpdateEEPROM(s, image, {true, 0x18, 0x20}).ok());

  struct Case {
    bool connected;
    std::uint8_t panelModel;
    bool changed;
    int selection;
  };
  const Case cases[] = {
      {true, 0x1E, true, 3},    // KVR 518 NE: selection and profile follow
      {true, 0x08, false, 0},   // already selected
      {true, 0x42, false, 0},   // unknown code
      {false, 0x1E, false, 0},  // offline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.panelModel));
    EditorState edited = s;
    EXPECT_EQ(FollowPanelModel(image, edited, {c.connected, c.panelModel, 0x20}), c.changed);
    EXPECT_EQ(edited.RadioGroup_modelo_KVR, c.selection);
    EXPECT_EQ(edited.presentation.networkPagesVisible, c.selection == 3);
    EXPECT_EQ(edited.MaskEdit1, "12G4");
    EXPECT_EQ(edited.SpinEdit6, 5);
    EXPECT_TRUE(edited.ChkBoxFastArm);
    EXPECT_EQ(edited.JvIPLocal, "1.2.3.4");
  }
}

TEST(ModelProfile, ZoneGridIsRefilledOnEveryModelChange) {
  ConfigImage image;
  image[296 + 1] = 0x40;  // zone 15 smart
  image[368 + 5] = 0x80;  // zone 48 fire
  EditorState s = defaultEditorState();
  s.RadioGroup_modelo_KVR = 2;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.ZonesGrid[15][5], "1");
  EXPECT_EQ(s.ZonesGrid[48][3], "6");
  s.ZonesGrid[15][6] = "1";  // an edit not yet written back is lost by the refill
  s.RadioGroup_modelo_KVR = 0;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.ZonesGrid[15][5], "0");  // restricted on the KVR 508 RF
  EXPECT_EQ(s.ZonesGrid[15][6], "0");
  EXPECT_EQ(s.presentation.zoneCount, 24);
}

TEST(ModelProfile, ZonesOutsideTheSelectedModelKeepTheirBits) {
  // KVR 518 -> KVR 508 RF: zones 25-48 are no longer shown nor written.
  ConfigImage image;
  image.model = 2;
  image[259] = 0xFF;  // zones 25-32 in partition A
  image[373] = 0x80;  // zone 48 fire
  EditorState s = defaultEditorState();
  ShowEEPROM(image, s, {});
  EXPECT_EQ(s.presentation.zoneCount, 48);
  s.ZonesGrid[25][1] = "1";
  s.RadioGroup_modelo_KVR = 0;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.presentation.ZonesGridRowCount, 25);
  ASSERT_TRUE(UpdateEEPROM(s, image, {}).ok());
  EXPECT_EQ(image[259], 0xFF);
  EXPECT_EQ(image[267], 0x00);
  EXPECT_EQ(image[373], 0x80);
  EXPECT_EQ(image.model, 0);

  // KVR 508 RF -> KVR 518 NE: the refill shows zones 25-48 from the image.
  s.RadioGroup_modelo_KVR = 3;
  ApplyModelProfile(image, s);
  EXPECT_EQ(s.ZonesGrid[25][1], "0");
  EXPECT_EQ(s.ZonesGrid[48][3], "6");
  EXPECT_TRUE(s.presentation.networkPagesVisible);
  ASSERT_TRUE(UpdateEEPROM(s, image, {}).ok());
  EXPECT_EQ(image[259], 0xFF);
  EXPECT_EQ(image[373], 0x80);
  EXPECT_EQ(image.model, 3);
}

// The connected panel's rules over the editors: the event lists and the DTMF level from
// firmware 1.3 on, the model selector fixed while connected. Before the first status reply
// the firmware byte is the offline one, and offline every feature is offered whatever the
// last panel was.
TEST(FirmwareRules, SessionDecidesTheFirmwareAndModelEditors) {
  struct Case {
    PanelSession session;
    bool eventLists, dtmf, modelSelectable;
  };
  const Case cases[] = {
      {{true, 0x18, 0x11}, false, false, false},
      {{true, 0x18, 0x12}, false, false, false},
      {{true, 0x18, 0x13}, true, true, false},
      {{true, 0x00, 0x90}, true, true, false},  // before the first status
      {{false, 0x18, 0x12}, true, true, true},  // offline: the last panel's rules are gone
      {{}, true, true, true},
  };
  const FieldEntry* open = findField("CLBEventosHabOpen");
  const FieldEntry* close = findField("CLBEventosHabClose");
  const FieldEntry* dtmf = findField("SEDTMFLevel");
  ASSERT_TRUE(open && close && dtmf);
  const EditorPresentation p = defaultEditorState().presentation;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.session.Connected << " " << int(c.session.PanelFirmware));
    EXPECT_EQ(fieldAvailability(*open, p, c.session), (FieldAvailability{true, c.eventLists, true}));
    EXPECT_EQ(fieldAvailability(*close, p, c.session), (FieldAvailability{true, c.eventLists, true}));
    EXPECT_EQ(fieldAvailability(*dtmf, p, c.session), (FieldAvailability{c.dtmf, true, c.dtmf}));
    EXPECT_EQ(fieldAvailability(modelSelectorField(), p, c.session),
              (FieldAvailability{true, c.modelSelectable, true}));
  }
}

}  // namespace
}  // namespace zelvox::image
