#pragma once

// Collects every Qt log message while alive (one capture at a time).
//
//   LogCapture log;
//   ... code that logs ...
//   log.messages()   // in the order they came

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zelvox::test {

class LogCapture {
 public:
  LogCapture() {
    current() = this;
    previous_ = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const QStringList& messages() const { return messages_; }

 private:
  static LogCapture*& current() {
    static LogCapture* capture = nullptr;
    return capture;
  }
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (current())
      current()->messages_.append(message);
  }
  QtMessageHandler previous_ = nullptr;
  QStringList messages_;
};

}  // namespace zelvox::test
