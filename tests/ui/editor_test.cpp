// The configuration editors: typing rules, binding to the image, model profiles.
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <functional>

#include "ui/account_edit.h"
#include "ui/ip_address_edit.h"
#include "ui/radio_group.h"
#include "ui/spin_field.h"
#include "window_fixture.h"

namespace zelvox::ui::testing {
namespace {

using Editors = WindowFixture;

void leave(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &out);
}

// One typed character, as the keyboard delivers it (also outside ASCII).
void type(QWidget* w, QChar ch) {
  const int key =
      ch == u'\b' ? Qt::Key_Backspace : (ch.unicode() < 0x80 ? ch.toUpper().unicode() : 0);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
  QApplication::sendEvent(w, &release);
}

QLineEdit* textOf(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w) : w->findChild<QLineEdit*>();
}

TEST_F(Editors, TypingRulesOfTheFields) {
  const struct {
    const char* field;
    const char* start;
    QString typed;  // "\b" is Backspace
    const char* shown;
    const char* afterLeaving;
  } cases[] = {
      // Restart filters: a full field starts over with the typed character.
      {"SpinEdit5", "", "1234", "4", "4"},
      {"SpinEdit2", "", "300", "300", "255"},
      {"SpinEdit6", "", "123", "3", "3"},
      {"SpinEdit8", "", "99", "99", "99"},
      {"SpinEdit1", "", "20", "0", "0"},
      {"SpinEdit_max_trig", "7", "5", "5", "5"},
      {"SpinEdit4", "", "5", "5", "10"},
      {"SpinEdit4", "30", "\b\b", "", ""},
      {"SEGPRSReconnectionTime", "", "25", "25", "20"},
      // '+', '-' and ',' are refused by every filter, letters by the field.
      {"SpinEdit2", "12", "+-,x", "12", "12"},
      {"SpinEdit7", "", "241", "241", "240"},
      // Stop filter: a port of four characters takes no more, Backspace works.
      {"SEPortaIP1", "9009", "1", "9009", "9009"},
      {"SEPortaIP1", "9009", "\b", "900", "1024"},
      {"SEPortaIP2", "", "80", "80", "1024"},
      // Accounts: no 'A', letters upper-cased only in "Conta 0".
      {"MaskEdit1", "", "Aab", "B000", "B000"},
      {"MaskEdit2", "", "Aab", "b000", "b000"},
      {"MaskEdit1", "", "1c0f", "1C0F", "1C0F"},
      // Host names: plain ASCII only.
      {"EdtDNSDestino1", "", "é-a.b", "-a.b", "-a.b"},
      // Addresses complete to four numbers when left.
      {"JvIPAddress1", "", "10.1", "10.1", "10.1.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " typed " + c.typed.toStdString());
    QWidget* w = find<QWidget>(c.field);
    ASSERT_NE(w, nullptr);
    QLineEdit* edit = textOf(w);
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(c.start));
    edit->setCursorPosition(static_cast<int>(QString::fromUtf8(c.start).size()));
    for (QChar ch : c.typed) {
      type(w, ch);
    }
    EXPECT_EQ(edit->displayText(), QString::fromUtf8(c.shown));
    leave(w);
    EXPECT_EQ(edit->displayText(), QString::fromUtf8(c.afterLeaving));
  }
}

// Any text becomes four dotted numbers: the first three digits of each of the first four
// parts, missing parts as 0, each at most 255.
TEST(IpAddressNormalized, AnyTextGivesFourNumbers) {
  const struct {
    const char* text;
    const char* address;
  } cases[] = {
      {"192.168.1.50", "192.168.1.50"}, {"10.1", "10.1.0.0"},     {"", "0.0.0.0"},
      {"300.1.256.9", "255.1.255.9"},   {"1..2.3", "1.0.2.3"},    {"1234.05.6.7", "123.5.6.7"},
      {"a1.2.3.4", "0.1.2.3"},          {"1.2.3.4.5", "1.2.3.4"}, {"1 2-3/4", "1.2.3.4"},
      {"\u00b9.2.3.4", "0.0.2.3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IpAddressEdit::normalized(QString::fromUtf8(c.text)), QString::fromUtf8(c.address))
        << c.text;
  }
}

// What no key could type into a host-name field does not come in by the clipboard or a
// drop either; the rest of the pasted text does, where the cursor was.
TEST_F(Editors, HostNameFieldsFilterPastedText) {
  const struct {
    const char* how;
    std::function<void(QLineEdit*)> put;
  } cases[] = {
      {"Ctrl+V",
       [](QLineEdit* e) {
         QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
         QApplication::sendEvent(e, &paste);
       }},
      {"menu", [](QLineEdit* e) { e->paste(); }},
      {"drop", [](QLineEdit* e) { e->insert(QString::fromUtf8("sé.ção.br")); }},
  };
  for (const char* name : {"EdtDNSDestino1", "EdtDNSDestino2"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.how);
      auto* edit = find<QLineEdit>(name);
      edit->setText(QStringLiteral("ab"));
      edit->setCursorPosition(1);
      QGuiApplication::clipboard()->setText(QString::fromUtf8("sé.ção.br"));
      c.put(edit);
      EXPECT_EQ(edit->text(), QStringLiteral("as.o.brb"));
      EXPECT_EQ(edit->cursorPosition(), 7);
    }
  }
}

TEST_F(Editors, CopyingFromAFullFieldKeepsItsText) {
  auto* exit = find<SpinField>("SpinEdit5");
  textOf(exit)->setText(QStringLiteral("123"));
  textOf(exit)->selectAll();
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  QApplication::sendEvent(exit, &copy);
  EXPECT_EQ(exit->text(), QStringLiteral("123"));
}

TEST_F(Editors, EmptyNumericFieldReadsAsItsMinimum) {
  auto* smart = find<SpinField>("SpinEdit4");
  textOf(smart)->clear();
  leave(smart);
  EXPECT_EQ(smart->text(), QString());
  EXPECT_EQ(smart->value(), 10);
}

// A save refills only the account fields with their stored form; every other editor keeps
// what it shows.
TEST_F(Editors, WriteBackRefillsOnlyTheAccountFields) {
  auto* smart = find<SpinField>("SpinEdit4");
  textOf(smart)->clear();
  auto* account = find<AccountEdit>("MaskEdit1");
  account->setAccount(QStringLiteral("12"));
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(account->account(), QStringLiteral("1200"));
  EXPECT_EQ(window().editorState().MaskEdit1, "1200");
  EXPECT_EQ(smart->text(), QString());
  EXPECT_EQ(window().editorState().SpinEdit4, 10);
}

// Each row sets one editor, writes the editors back and checks the image
// bytes, then changes the image and checks that the editor shows it.
TEST_F(Editors, EditorsWriteAndShowTheirImageFields) {
  struct Case {
    const char* field;
    std::function<void(QWidget*)> edit;
    std::size_t offset;
    std::vector<std::uint8_t> written;
    std::vector<std::uint8_t> loaded;
    std::function<QString(QWidget*)> shown;
    const char* expectShown;
  };
  auto check = [](bool on) {
    return [on](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(on); };
  };
  auto checked = [](QWidget* w) {
    return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  };
  auto spin = [](int v) { return [v](QWidget* w) { static_cast<SpinField*>(w)->setValue(v); }; };
  auto spinText = [](QWidget* w) { return static_cast<SpinField*>(w)->text(); };
  auto text = [](const char* t) {
    return [t](QWidget* w) { textOf(w)->setText(QString::fromUtf8(t)); };
  };
  auto shownText = [](QWidget* w) { return textOf(w)->displayText(); };
  auto radio = [](int i) { return [i](QWidget* w) { static_cast<RadioGroup*>(w)->setIndex(i); }; };
  auto radioIndex = [](QWidget* w) {
    return QString::number(static_cast<RadioGroup*>(w)->index());
  };
  auto time = [](int h, int m) {
    return [h, m](QWidget* w) { static_cast<QTimeEdit*>(w)->setTime(QTime(h, m)); };
  };
  auto timeText = [](QWidget* w) { return static_cast<QTimeEdit*>(w)->time().toString("HH:mm"); };

  const Case cases[] = {
      {"ChkBoxPartitioning", check(true), 675, {0x01}, {0x00}, checked, "0"},
      {"CBBackLight", check(true), 676, {0x20}, {0x20}, checked, "1"},
      {"ChkBoxCallBack", check(true), 679, {0x01}, {0x00}, checked, "0"},
      {"SpinEdit2", spin(45), 556, {45}, {200}, spinText, "200"},
      {"SpinEdit6", spin(99), 555, {99}, {200}, spinText, "99"},
      {"SpinEdit_trytocall", spin(3), 584, {3}, {0}, spinText, "1"},
      {"MaskEdit1", text("1B0F"), 512, {0x1B, 0xAF}, {0x2A, 0xC3}, shownText, "20C3"},
      {"RadioGroup2", radio(2), 535, {2}, {1}, radioIndex, "1"},
      {"RadioGroupPGM1", radio(11), 564, {0x0B}, {0xAF}, radioIndex, "12"},
      {"RadioGroupPGM1mode", radio(5), 564, {0x50}, {0x5B}, radioIndex, "5"},
      {"Time1", time(7, 45), 544, {7, 45}, {0x19, 0x00}, timeText, "00:00"},
      {"SEPortaIP1", spin(9009), 1028, {0x23, 0x31}, {0x00, 0x50}, spinText, "1024"},
      {"JvIPLocal", text("10.0.0.7"), 1171, {10, 0, 0, 7}, {1, 2, 3, 4}, shownText, "1.2.3.4"},
      {"EdtDNSDestino1", text("abc"), 1030, {'a', 'b', 'c', 0}, {'x', 0, 'y'}, shownText, "xy"},
      {"EdtAPNOperadora1", text("ção"), 1254, {0xE7, 0xE3, 'o', 0}, {0xE9, 0, 0}, shownText, "é"},
      {"MEPINOperadora1",
       text("12"),
       1288,
       {'1', '2', '0', '0'},
       {0xFF, '7', 0xFF, '9'},
       shownText,
       "0709"},
      {"RGEthGPRSPrio", radio(3), 1156, {3}, {0}, radioIndex, "0"},
      {"SEGPRSReconnectionTime", spin(7), 1484, {7}, {50}, spinText, "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    QWidget* w = find<QWidget>(c.field);
    ASSERT_NE(w, nullptr);
    c.edit(w);
    ASSERT_TRUE(window().UpdateEEPROM().ok());
    const image::ConfigImage& img = window().configImage();
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      const std::uint8_t mask =
          c.offset == 564 ? (std::string_view(c.field).ends_with("mode") ? 0xF0 : 0x0F) : 0xFF;
      EXPECT_EQ(img[c.offset + i] & mask, c.written[i]) << "byte " << c.offset + i;
    }
    for (std::size_t i = 0; i < c.loaded.size(); ++i) {
      window().configImage()[c.offset + i] = c.loaded[i];
    }
    window().ShowEEPROM();
    EXPECT_EQ(c.shown(w), QString::fromUtf8(c.expectShown));
  }
}

// A page is built when first shown or needed: its editors then show the record as it is at
// that moment, with the presentation the connected panel's firmware gives, and what was typed
// on a page built earlier and not yet written back stays as typed.
TEST_F(Editors, APageBuiltLateShowsTheRecordAsItIsThen) {
  QTabWidget* pages = window().pageControl();
  for (const char* page : {"TabSheet3", "TabSheet9", "TBSEth"}) {
    ASSERT_FALSE(window().isPageBuilt(pages->indexOf(find<QWidget>(page)))) << page;
  }
  window().configImage()[564] = 0x5B;
  for (std::size_t i = 0; i < 4; ++i) {
    window().configImage()[1171 + i] = static_cast<std::uint8_t>(i + 1);
  }
  panel = image::PanelSession{true, 0x08, 0x12};
  window().setSessionSource(&panel);
  window().ShowEEPROM();
  auto* entryA = find<SpinField>("SpinEdit2");
  entryA->setValue(77);

  EXPECT_EQ(find<RadioGroup>("RadioGroupPGM1")->index(), 11);
  EXPECT_EQ(find<RadioGroup>("RadioGroupPGM1mode")->index(), 5);
  EXPECT_EQ(textOf(find<QWidget>("JvIPLocal"))->displayText(), QStringLiteral("1.2.3.4"));
  auto* dtmf = find<QWidget>("SEDTMFLevel");
  EXPECT_FALSE(dtmf->isVisibleTo(dtmf->parentWidget()));
  EXPECT_FALSE(find<QWidget>("LDTMFLevel")->isEnabled());
  EXPECT_EQ(entryA->value(), 77);
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(window().configImage()[556], 77);
  EXPECT_EQ(window().configImage()[564], 0x5B);
}

TEST_F(Editors, PeriodicTestTimeShownOnlyWhileItsBoxIsChecked) {
  auto* box = find<QCheckBox>("CBPeriodicTestTime");
  auto* time = find<QTimeEdit>("DTHoraTestePeriodico");
  EXPECT_TRUE(time->isHidden());
  box->click();
  EXPECT_FALSE(time->isHidden());
  time->setTime(QTime(12, 30));
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(window().configImage()[561], 12);
  EXPECT_EQ(window().configImage()[562], 30);
  box->click();
  EXPECT_TRUE(time->isHidden());
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(window().configImage()[561], 0xFF);
}

TEST_F(Editors, ThirdOpeningEventCannotBeUnchecked) {
  auto* list = find<QListWidget>("CLBEventosHabOpen");
  ASSERT_EQ(list->count(), 40);
  ASSERT_EQ(find<QListWidget>("CLBEventosHabClose")->count(), 25);
  list->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
  list->item(39)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(list->item(39)->checkState(), Qt::Unchecked);
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(window().configImage()[689], 0x7F);
  // Loading an image with the bit clear shows it clear (no click involved).
  window().configImage()[685] = 0x00;
  window().ShowEEPROM();
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
}

// Rendering the image again (a download, an opened file) keeps the firmware rules of the
// connected panel; offline every list and the DTMF level are offered again.
TEST_F(Editors, ConnectedFirmwareRulesOutliveARenderOfTheImage) {
  const struct {
    bool connected;
    std::uint8_t firmware;
    bool offered;
  } cases[] = {{true, 0x12, false}, {true, 0x13, true}, {false, 0x90, true}};
  auto* dtmf = find<QWidget>("SEDTMFLevel");
  window().setSessionSource(&panel);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    panel = image::PanelSession{c.connected, 0x08, c.firmware};
    window().ShowEEPROM();
    EXPECT_EQ(find<QWidget>("CLBEventosHabOpen")->isEnabled(), c.offered);
    EXPECT_EQ(find<QWidget>("CLBEventosHabClose")->isEnabled(), c.offered);
    EXPECT_EQ(dtmf->isVisibleTo(dtmf->parentWidget()), c.offered);
    EXPECT_EQ(find<QWidget>("LDTMFLevel")->isEnabled(), c.offered);
  }
}

TEST_F(Editors, ModelChoiceShapesThePages) {
  const struct {
    int model;
    bool networkPages;
    int reportModes;
    bool pgm2;
    bool auxOverload;
  } cases[] = {{3, true, 8, true, true},
               {0, false, 4, false, false},
               {1, false, 4, true, true},
               {2, false, 4, true, true}};
  auto* selector = find<RadioGroup>("RadioGroup_modelo_KVR");
  auto* modes = find<RadioGroup>("RadioGroup4");
  auto* entryA = find<SpinField>("SpinEdit2");
  QTabWidget* pages = window().pageControl();
  entryA->setValue(45);  // an edit not yet written back survives a model change
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    selector->button(c.model)->click();
    EXPECT_EQ(window().editorState().RadioGroup_modelo_KVR, c.model);
    for (const char* page : {"TBSMonIP", "TBSEth", "TBSGPRS"}) {
      EXPECT_EQ(pages->isTabVisible(pages->indexOf(find<QWidget>(page))), c.networkPages);
    }
    EXPECT_EQ(modes->count(), c.reportModes);
    EXPECT_EQ(find<QWidget>("RadioGroupPGM2")->isEnabled(), c.pgm2);
    EXPECT_EQ(find<QWidget>("RadioGroupPGM2mode")->isEnabled(), c.pgm2);
    EXPECT_EQ(find<QWidget>("ChkBoxSobrecargaAux")->isEnabled(), c.auxOverload);
    EXPECT_EQ(entryA->value(), 45);
  }
}

TEST_F(Editors, ShorterReportModeListKeepsTheSelectionInRange) {
  auto* selector = find<RadioGroup>("RadioGroup_modelo_KVR");
  auto* modes = find<RadioGroup>("RadioGroup4");
  selector->button(3)->click();
  modes->button(6)->click();  // "Duplo IP"
  selector->button(2)->click();
  EXPECT_EQ(modes->index(), 3);
  ASSERT_TRUE(window().UpdateEEPROM().ok());
  EXPECT_EQ(window().configImage()[552], 3);
}

}  // namespace
}  // namespace zelvox::ui::testing
