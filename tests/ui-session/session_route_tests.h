#pragma once

// The three routes to a panel through the whole program window, written once for any
// SessionWindowRig: a binary instantiates them for its rig,
//   INSTANTIATE_TYPED_TEST_SUITE_P(Simulated, SessionRoutes, SimulatedSessionRig);
// so the same steps run on the simulated clock and, end to end, against the simulator process.

#include <gtest/gtest.h>

#include "session_window_rig.h"

namespace zelvox::ui::session {

template <typename Rig>
class SessionRoutes : public Rig {};

TYPED_TEST_SUITE_P(SessionRoutes);

TYPED_TEST_P(SessionRoutes, ConnectByAddressAndCloseWhileConnected) {
  this->start({});
  this->connectByAddress();
  ASSERT_TRUE(this->engine().session().Connected) << this->noticesText();
  EXPECT_EQ(this->action("CallPanel")->text(), kDisconnect);
  EXPECT_EQ(this->main().statusText(2), QStringLiteral("Conectado"));
  EXPECT_TRUE(this->tabShown("TabSheet7"));
  ASSERT_TRUE(this->runUntil([this] { return this->transfersReady(); }, 5000));
  EXPECT_TRUE(this->main().session().Connected);

  // "Cancelar" keeps the window and the session.
  this->disconnectAnswer = false;
  this->main().close();
  EXPECT_EQ(this->disconnectQuestions, 1);
  EXPECT_TRUE(this->main().isVisible());
  EXPECT_TRUE(this->engine().session().Connected);

  // "Sim" ends the session and the window closes.
  this->disconnectAnswer = true;
  this->main().close();
  EXPECT_EQ(this->disconnectQuestions, 2);
  EXPECT_FALSE(this->main().isVisible());
  EXPECT_FALSE(this->engine().session().Connected);
  EXPECT_EQ(this->action("CallPanel")->text(), kConnect);
  EXPECT_EQ(this->main().statusText(2), QStringLiteral("Desconectado"));
  EXPECT_TRUE(this->notices.isEmpty()) << this->noticesText();
}

TYPED_TEST_P(SessionRoutes, ConnectByAccountAtTheReceiverOnThisComputer) {
  this->start({QStringLiteral("--account"), QStringLiteral("1B2C:E")});
  this->typeRoute("RBConnectConta", "MEConnectConta", QStringLiteral("1b2c"));
  this->action("CallPanel")->trigger();
  ASSERT_TRUE(this->engine().session().Connected) << this->noticesText();
  EXPECT_EQ(this->action("CallPanel")->text(), kDisconnect);
  ASSERT_TRUE(this->runUntil([this] { return this->transfersReady(); }, 8000));
  this->action("CallPanel")->trigger();
  EXPECT_EQ(this->action("CallPanel")->text(), kConnect);
  EXPECT_FALSE(this->tabShown("TabSheet7"));
}

TYPED_TEST_P(SessionRoutes, ConnectByPhoneThroughTheModem) {
  this->start({QStringLiteral("--no-tcp"), QStringLiteral("--modem"),
               QStringLiteral("--dial-delay"), QStringLiteral("200")},
              true);
  this->typeRoute("RBConnectPhone", "Edit1", QStringLiteral("555 1234"));
  this->action("CallPanel")->trigger();
  ASSERT_TRUE(this->engine().session().Connected) << this->noticesText();
  EXPECT_EQ(this->engine().lastRequest()->phoneNumber, "555,1234");
  EXPECT_EQ(this->main().statusText(2), QStringLiteral("Conectado"));
  this->action("CallPanel")->trigger();
  EXPECT_EQ(this->action("CallPanel")->text(), kConnect);
  EXPECT_FALSE(this->engine().session().Connected);
}

REGISTER_TYPED_TEST_SUITE_P(SessionRoutes, ConnectByAddressAndCloseWhileConnected,
                            ConnectByAccountAtTheReceiverOnThisComputer,
                            ConnectByPhoneThroughTheModem);

}  // namespace zelvox::ui::session
