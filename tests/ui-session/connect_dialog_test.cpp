// The connect dialog: key rules of the route inputs, which inputs each route shows, the
// phone route without a modem, the password field and what confirming returns.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/session/connect_dialog.h"

namespace zelvox::ui::session {
namespace {

using link::ConnectRoute;

// Tests the key filters as plain functions, then works on a real dialog by its object names.
// prepare() loads a setup without showing the dialog, and request() reads the current choice;
// ask() shows it modally, so askWith() has to schedule the user's actions beforehand. The route
// buttons have two levels: the account, address and host name buttons belong under
// RBConnectEthGPRS, so coming from the phone route takes two clicks. Confirming makes ask() return
// a request, cancelling makes it return nothing.
TEST(ConnectDialogKeys, PhoneNumberCharacters) {
  struct Case {
    char16_t typed;
    PhoneKey verdict;
  };
  const Case cases[] = {
      {u'0', PhoneKey::Accept},  {u'9', PhoneKey::Accept},   {u',', PhoneKey::Accept},
      {u'*', PhoneKey::Accept},  {u'#', PhoneKey::Accept},   {0x08, PhoneKey::Accept},
      {u' ', PhoneKey::AsComma}, {u'\r', PhoneKey::Confirm}, {u'a', PhoneKey::Refuse},
      {u'-', PhoneKey::Refuse},  {u'+', PhoneKey::Refuse},   {u'.', PhoneKey::Refuse},
      {u'(', PhoneKey::Refuse},  {0x00E9, PhoneKey::Refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phoneKeyVerdict(QChar(c.typed)), c.verdict) << "char " << int(c.typed);
  }
}

TEST(ConnectDialogKeys, AccountCharacters) {
  // These are the hexadecimal digits without A, which is refused in both cases.
  const QString accepted = QStringLiteral("0123456789BCDEFbcdef");
  const QString refused = QStringLiteral("AaGgzZ -.+");
  for (QChar c : accepted) {
    EXPECT_TRUE(connectAccountAccepts(c)) << c.toLatin1();
  }
  for (QChar c : refused) {
    EXPECT_FALSE(connectAccountAccepts(c)) << c.toLatin1();
  }
}

class ConnectDialogTest : public ::testing::Test {
 protected:
  // Every test gets its own fixture object, so each starts from a fresh dialog on the account
  // route with the password preset.
  void SetUp() override { dialog.prepare(setup); }

  // ASSERT_NE cannot be used in a function that returns a value, so a missing name is reported
  // here and null still goes back to the caller.
  template <typename W>
  W* find(const char* name) {
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // A test that changes a field has to pass the setup to prepare() or ask() again before the
  // dialog follows it.
  link::ConnectDialogSetup setup{"502413", true, "192.0.2.2", ConnectRoute::Account};
  ConnectDialog dialog;
};

TEST_F(ConnectDialogTest, TypedTextThroughTheFilters) {
  struct Case {
    const char* field;
    const char* route;  // radio button that shows the field
    const char* typed;
    const char* shown;
  };
  // In the phone number the blank turns into a comma while "a" and "-" are dropped. The account
  // keeps the case of its letters and stops at four characters. In the address the last 0 is
  // refused, because 300 is above 255.
  const Case cases[] = {
      {"Edit1", "RBConnectPhone", "12 34a*#-9", "12,34*#9"},
      {"MEConnectConta", "RBConnectConta", "1aAbB9", "1bB9"},
      {"MEConnectConta", "RBConnectConta", "12345", "1234"},
      {"JvIPAConnectIP", "RBConnectIP", "10.1.2.300", "10.1.2.30"},
  };
  dialog.show();
  for (const Case& c : cases) {
    if (QString::fromLatin1(c.route) != QLatin1String("RBConnectPhone")) {
      find<QRadioButton>("RBConnectEthGPRS")->click();
    }
    // The route is chosen before the field gets the focus, since a hidden input cannot take it.
    find<QRadioButton>(c.route)->click();
    auto* field = find<QLineEdit>(c.field);
    // Clears any preset text, such as the address from the setup, so that only the typed keys are
    // compared.
    field->clear();
    field->setFocus();
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.field << " " << c.typed;
  }
}

TEST_F(ConnectDialogTest, EachRouteShowsOnlyItsInput) {
  struct Case {
    const char* radio;
    const char* shown;
    ConnectRoute route;
  };
  const Case cases[] = {
      {"RBConnectPhone", "Edit1", ConnectRoute::Phone},
      {"RBConnectConta", "MEConnectConta", ConnectRoute::Account},
      {"RBConnectIP", "JvIPAConnectIP", ConnectRoute::Address},
      {"RBConnectHost", "EdtHostName", ConnectRoute::HostName},
  };
  // isVisible() is false for every child of a hidden dialog, so the check below needs the dialog
  // on screen.
  dialog.show();
  for (const Case& c : cases) {
    if (c.route != ConnectRoute::Phone) {
      find<QRadioButton>("RBConnectEthGPRS")->click();
    }
    find<QRadioButton>(c.radio)->click();
    // All four inputs are checked for each route, so one left visible from the previous route is
    // caught too.
    for (const char* input : {"Edit1", "MEConnectConta", "JvIPAConnectIP", "EdtHostName"}) {
      EXPECT_EQ(find<QWidget>(input)->isVisible(), QString::fromLatin1(input) == c.shown)
          << c.radio << " " << input;
    }
    EXPECT_EQ(dialog.request().route, c.route);
  }
}

TEST_F(ConnectDialogTest, WithoutAModemThePhoneRouteIsOff) {
  setup.modemReady = false;
  setup.route = ConnectRoute::Phone;
  // The setup asks for the phone route, but without a modem the dialog falls back to the account
  // route and disables the phone button.
  dialog.prepare(setup);
  EXPECT_FALSE(find<QRadioButton>("RBConnectPhone")->isEnabled());
  EXPECT_TRUE(find<QRadioButton>("RBConnectEthGPRS")->isChecked());
  EXPECT_TRUE(find<QRadioButton>("RBConnectConta")->isChecked());
  EXPECT_EQ(dialog.request().route, ConnectRoute::Account);

  setup.modemReady = true;
  // The setup still names the phone route, so preparing again must both enable the button and
  // select it: the earlier fallback does not stick.
  dialog.prepare(setup);
  EXPECT_TRUE(find<QRadioButton>("RBConnectPhone")->isEnabled());
  EXPECT_TRUE(find<QRadioButton>("RBConnectPhone")->isChecked());
}

TEST_F(ConnectDialogTest, PasswordIsPresetMaskedAndSixDigits) {
  auto* password = find<QLineEdit>("MaskEdit1");
  auto* connectButton = find<QPushButton>("Button1");
  EXPECT_EQ(password->text(), QStringLiteral("502413"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The account is filled in first because an empty route input also disables the connect button
  // and would hide the effect of the password.
  QTest::keyClicks(find<QLineEdit>("MEConnectConta"), QStringLiteral("1B2C"));
  EXPECT_TRUE(connectButton->isEnabled());

  // Five digits are one too few, so the button goes off although the account is filled in.
  password->setText(QStringLiteral("50241"));
  EXPECT_FALSE(connectButton->isEnabled());
  password->clear();
  // The letter is refused and the 7 comes after the sixth digit, which leaves 123456.
  QTest::keyClicks(password, QStringLiteral("12a34567"));
  EXPECT_EQ(password->text(), QStringLiteral("123456"));
  EXPECT_TRUE(connectButton->isEnabled());
  EXPECT_EQ(dialog.request().password, "123456");
}

TEST_F(ConnectDialogTest, AnEmptyRouteInputCannotConnect) {
  find<QLineEdit>("MEConnectConta")->clear();
  EXPECT_FALSE(find<QPushButton>("Button1")->isEnabled());
  // Only the input of the selected route counts, and the host name starts out empty, so changing
  // the route does not enable the button.
  find<QRadioButton>("RBConnectHost")->click();
  EXPECT_FALSE(find<QPushButton>("Button1")->isEnabled());
  find<QLineEdit>("EdtHostName")->setText(QStringLiteral("painel.example.net"));
  EXPECT_TRUE(find<QPushButton>("Button1")->isEnabled());
}

// ask() runs the dialog modally; `user` acts on it once it is shown.
std::optional<link::ConnectRequest> askWith(ConnectDialog& dialog,
                                            const link::ConnectDialogSetup& setup,
                                            std::function<void()> user) {
  // The timer is queued before ask() blocks and fires inside the dialog's own event loop. The
  // callback is captured by copy, and with the dialog as context the timer is dropped if the
  // dialog is destroyed first.
  QTimer::singleShot(0, &dialog, [&dialog, user] {
    if (dialog.isVisible()) {
      user();
    } else {
      dialog.reject();
    }
  });
  // Blocks until the dialog closes, so the callback has to confirm or reject it.
  return dialog.ask(setup);
}

TEST_F(ConnectDialogTest, EnterInThePhoneNumberConnects) {
  const auto request = askWith(dialog, setup, [this] {
    find<QRadioButton>("RBConnectPhone")->click();
    auto* number = find<QLineEdit>("Edit1");
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("0 11 5551234"));
    // Return inside the number field confirms the dialog, with no click on the connect button. The
    // blanks were already turned into commas.
    QTest::keyClick(number, Qt::Key_Return);
  });
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->route, ConnectRoute::Phone);
  EXPECT_EQ(request->phoneNumber, "0,11,5551234");
  EXPECT_EQ(request->password, "502413");
}

// The dialog opens on the chosen route's input, and Tab leaves every input, the phone
// number's included, so the dialog is usable with the keyboard alone.
TEST_F(ConnectDialogTest, OpensOnTheRouteInputAndTabLeavesEachInput) {
  const struct {
    ConnectRoute route;
    const char* input;
  } cases[] = {
      {ConnectRoute::Account, "MEConnectConta"},
      {ConnectRoute::Phone, "Edit1"},
      {ConnectRoute::Address, "JvIPAConnectIP"},
      {ConnectRoute::HostName, "EdtHostName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    setup.route = c.route;
    // The callback fills these by reference while ask() is still running, and they are compared
    // after it returns.
    QString focused;
    QString afterTab;
    QString afterBacktab;
    askWith(dialog, setup, [&] {
      (void)QTest::qWaitForWindowActive(&dialog);
      QWidget* input = QApplication::focusWidget();
      focused = input ? input->objectName() : QString();
      // Without a focused widget the names stay empty, so the comparisons below fail instead of
      // the callback using a null pointer.
      if (input) {
        QTest::keyClick(input, Qt::Key_Tab);
        afterTab = QApplication::focusWidget()->objectName();
        // Backtab goes to whichever widget Tab reached, so it tests the way back from there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        afterBacktab = QApplication::focusWidget()->objectName();
      }
      dialog.reject();
    });
    EXPECT_EQ(focused, QString::fromLatin1(c.input));
    EXPECT_NE(afterTab, QString::fromLatin1(c.input));
    EXPECT_EQ(afterBacktab, QString::fromLatin1(c.input));
  }
}

// The Qt objects inside `dialog` that still hold a timer (a line edit's cursor blink).
QStringList runningTimers(QWidget& dialog) {
  QStringList holders;
  // findChildren() searches all levels, so it also reaches the unnamed helper objects inside a
  // line edit.
  for (QObject* o : dialog.findChildren<QObject*>()) {
    if (!QAbstractEventDispatcher::instance()->registeredTimers(o).isEmpty()) {
      const QObject* named = o;
      // Climbs to the nearest named ancestor, so a timer in an unnamed helper is reported under
      // the name of its input.
      while (named && named->objectName().isEmpty()) {
        named = named->parent();
      }
      holders << (named ? named->objectName() : QStringLiteral("?"));
    }
  }
  return holders;
}

// A closed dialog keeps no timer, however it was closed: also when it closes before the
// desktop made it the active window (it hands its focus input a focus-in as it shows, and the
// window system sends no focus-out to a window that never was active).
TEST_F(ConnectDialogTest, AClosedDialogKeepsNoCursorBlinking) {
  const struct {
    const char* name;
    ConnectRoute route;
    // False closes the dialog without waiting for activation, true waits for the active window
    // first.
    bool waitForActive;
  } cases[] = {
      {"account, closed at once", ConnectRoute::Account, false},
      {"address, closed at once", ConnectRoute::Address, false},
      {"account, closed once active", ConnectRoute::Account, true},
      {"host name, closed once active", ConnectRoute::HostName, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setup.route = c.route;
    QStringList whileOpen;
    askWith(dialog, setup, [&] {
      if (c.waitForActive) {
        (void)QTest::qWaitForWindowActive(&dialog);
      }
      // Taken while the dialog is open to show that a running timer is found at all; otherwise the
      // empty list at the end would prove nothing.
      whileOpen = runningTimers(dialog);
      // The address and the password are both preset, so switching to this route lets the connect
      // button close the dialog whichever route the case began with.
      find<QRadioButton>("RBConnectIP")->click();
      find<QPushButton>("Button1")->click();
    });
    EXPECT_FALSE(whileOpen.isEmpty()) << "the route input blinks while the dialog is open";
    QCoreApplication::processEvents();  // the window system's late activation, if any
    // Comparing the joined names instead of a count makes a failure say which input still holds a
    // timer.
    EXPECT_EQ(runningTimers(dialog).join(u' ').toStdString(), "");
  }
}

TEST_F(ConnectDialogTest, CancelReturnsNothing) {
  const auto request = askWith(dialog, setup, [this] {
    // The account is filled in so that the request could be confirmed, which shows that the empty
    // result comes from cancelling.
    QTest::keyClicks(find<QLineEdit>("MEConnectConta"), QStringLiteral("1B2C"));
    find<QPushButton>("Button2")->click();
  });
  EXPECT_FALSE(request.has_value());
}

}  // namespace
}  // namespace zelvox::ui::session
