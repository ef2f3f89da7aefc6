/*
 * Encrypts a password into a text value and decrypts it again, under a random key held in the
 * system keychain or in a key file. Both directions go through ensureKey, which returns at once
 * when a key is cached, otherwise asks the keychain, then the file, and creates a key only when
 * encrypting. Every key that is accepted passes through adopt, which caches it and records its
 * store. A keychain that fails to answer is remembered and not asked again by the same object,
 * while a refusal is not remembered. Temporary copies of keys and passwords are overwritten at
 * several points along the way.
 */
#include "settings/password_protector.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "settings/error_text.h"
#include "settings/settings_log.h"

namespace zelvox::settings {
namespace {

// Protected form: "v1:" + base64(nonce | XChaCha20-Poly1305 ciphertext and tag),
// with a fixed associated text so the value cannot stand in for another secret.
constexpr char kPrefix[] = "v1:";
// Authenticated with the ciphertext but not stored beside it, so protect and unprotect must pass
// the same bytes; changing this text makes values written earlier undecryptable. The calls pass
// sizeof minus one to leave out the terminating zero.
constexpr unsigned char kAssociated[] = "zelvox settings2000 Password";
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr qsizetype kMaxProtectedBytes = 512;
constexpr std::size_t kMaxKeyFileBytes = 4096;

QString systemReason(int err) {
  return detail::systemErrorText({err, std::generic_category()});
}

// Runs one keychain job in a local event loop, bounded by the timeout. On a
// time-out the job is left to finish (and delete itself) on its own.
struct JobOutcome {
  // Stays false after a time-out, which callers must test before error, since error then still
  // holds its initial value.
  bool finished = false;
  QKeychain::Error error = QKeychain::OtherError;
  QString errorText;
  QString text;
};

// Takes a heap-allocated job that has not been started. The job deletes itself after finishing, so
// the caller must not touch it once this returns; the results are copied into the outcome inside
// the finished handler.
JobOutcome runJob(QKeychain::Job* job, std::chrono::milliseconds timeout) {
  JobOutcome outcome;
  job->setAutoDelete(true);
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
    outcome.finished = true;
    outcome.error = done->error();
    outcome.errorText = done->errorString();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
      outcome.text = read->textData();
    loop.quit();
  });
  // The loop is the timer's context object, so a timer still pending when the function returns
  // dies with the loop and never fires on it.
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  job->start();
  // A job may finish inside start(). Its quit() would then come before exec() and have no effect,
  // leaving the loop to run until the time-out, so the loop is entered only when the result is
  // still due. User input is held back meanwhile, so clicks and keys are not handled in the middle
  // of the request.
  if (!outcome.finished)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!outcome.finished) {
    // The handler captures outcome and loop by reference, and both end with this function; a late
    // finish must not reach them. The job is still alive here because it has not finished.
    QObject::disconnect(job, nullptr, &loop, nullptr);
    outcome.errorText = QStringLiteral("sem resposta em %1 ms").arg(timeout.count());
  }
  return outcome;
}

// Gives the raw key, or an empty array for bad base64 or a wrong length; callers take empty as
// invalid. Trimming drops the newline that createKeyFile appends. A 32-byte key is 44 base64
// characters.
QByteArray decodeKey(const QByteArray& text) {
  auto decoded =
      QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || static_cast<std::size_t>(decoded.decoded.size()) != kKeyBytes)
    return {};
  return decoded.decoded;
}

// Uses sodium_memzero because a plain memset before release may be optimised away. data() detaches
// a shared QByteArray, so only this object's copy is zeroed; call it on the sole holder of the
// bytes.
void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty())
    sodium_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
  bytes.clear();
}

}  // namespace

// Compares with '0' to '9' rather than using QChar::isDigit, which also accepts digits of other
// scripts. "123456" passes; "12345" and "12345a" do not.
bool isClearPassword(const QString& value) {
  if (value.size() != 6)
    return false;
  for (QChar c : value) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  }
  return true;
}

// sodium_init returns 0 on the first start, 1 when already started and -1 on failure, so several
// protectors can exist in one process. After a failure the object remains usable, but protect and
// unprotect report an error.
PasswordProtector::PasswordProtector(PasswordProtectorOptions options)
    : options_(std::move(options)), cryptoReady_(sodium_init() >= 0) {
  if (!cryptoReady_)
    qCWarning(lcSettings) << "encryption library failed to start";
}

PasswordProtector::~PasswordProtector() {
  wipe(key_);
}

// Builds nonce, ciphertext and tag in one buffer. A six-digit password takes 24 + 6 + 16 = 46
// bytes, which is 64 base64 characters, or 67 with the prefix. On failure value stays empty and
// error and detail are set.
ProtectResult PasswordProtector::protect(const QString& password) {
  ProtectResult result;
  if (!cryptoReady_) {
    result.error = ProtectError::CryptoUnavailable;
    result.detail = QStringLiteral("a biblioteca de criptografia não iniciou");
    return result;
  }
  if (!ensureKey(true, &result))
    return result;

  QByteArray plain = password.toUtf8();
  QByteArray sealed(static_cast<qsizetype>(kNonceBytes + kTagBytes) + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // A fresh nonce for each call, as one must not be reused with the same key. At 24 bytes it can
  // be drawn at random without keeping a counter, and the same password gives a different value
  // each time.
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long sealedLength = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      nonce + kNonceBytes, &sealedLength, reinterpret_cast<const unsigned char*>(plain.constData()),
      static_cast<unsigned long long>(plain.size()), kAssociated, sizeof kAssociated - 1, nullptr,
      nonce, reinterpret_cast<const unsigned char*>(key_.constData()));
  wipe(plain);
  result.value = QLatin1String(kPrefix) + QString::fromLatin1(sealed.toBase64());
  return result;
}

// Reverses protect and never creates a key, since a new one could not open an existing value.
// Failures return nullopt and set why if the caller passed it.
std::optional<QString> PasswordProtector::unprotect(const QString& stored, QString* why) {
  auto fail = [why](const QString& reason) -> std::optional<QString> {
    if (why)
      *why = reason;
    return std::nullopt;
  };
  if (!cryptoReady_)
    return fail(QStringLiteral("a biblioteca de criptografia não iniciou"));
  const QString garbled = QStringLiteral("o valor guardado não é uma senha protegida por este programa");
  if (!stored.startsWith(QLatin1String(kPrefix)))
    return fail(garbled);
  const QByteArray text = stored.mid(static_cast<qsizetype>(std::strlen(kPrefix))).toLatin1();
  if (text.size() > kMaxProtectedBytes)
    return fail(garbled);
  auto sealed = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  // The shortest acceptable value is a nonce and a tag around an empty password, 24 + 16 = 40
  // bytes. This check also keeps the two subtractions below from wrapping around.
  if (!sealed || static_cast<std::size_t>(sealed.decoded.size()) < kNonceBytes + kTagBytes)
    return fail(garbled);
  // The format is checked first, so a garbled value never reaches the keychain.
  ProtectResult noKey;
  if (!ensureKey(false, &noKey))
    return fail(noKey.detail);

  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.decoded.constData());
  // For a 46-byte value this is 46 - 24 = 22 bytes of ciphertext and tag, leaving 22 - 16 = 6
  // bytes of password.
  const std::size_t cipherLength = static_cast<std::size_t>(sealed.decoded.size()) - kNonceBytes;
  QByteArray plain(static_cast<qsizetype>(cipherLength - kTagBytes), '\0');
  unsigned long long plainLength = 0;
  const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
      reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, nonce + kNonceBytes,
      cipherLength, kAssociated, sizeof kAssociated - 1, nonce,
      reinterpret_cast<const unsigned char*>(key_.constData()));
  // Decryption checks the tag, so a different key, altered bytes or another associated text all
  // end here and no plaintext is returned.
  if (rc != 0)
    return fail(QStringLiteral("a chave encontrada não é a que protegeu a senha"));
  QString password = QString::fromUtf8(plain.constData(), static_cast<qsizetype>(plainLength));
  wipe(plain);
  return password;
}

// Makes key_ usable or fills failure, which may be null. Existing keys are sought in every
// permitted store before one is generated, because a new key cannot open values protected under
// the old one.
bool PasswordProtector::ensureKey(bool create, ProtectResult* failure) {
  if (!key_.isEmpty())
    return true;
  const bool useKeychain = options_.store != KeyStoreChoice::KeyFile && !keychainDown_;
  const bool useFile =
      options_.store != KeyStoreChoice::SystemKeychain && !options_.keyFilePath.isEmpty();

  QByteArray key;
  QString keychainWhy;
  QString fileWhy;
  // Set when the keychain answered but holds no usable key; only then is a new key offered to it
  // further down.
  bool keychainReady = false;
  bool keychainRefused = false;
  if (useKeychain) {
    switch (readKeychain(key, keychainWhy)) {
      case Lookup::Found:
        adopt(key, KeyStoreKind::SystemKeychain, {});
        return true;
      case Lookup::NotFound:
      case Lookup::Invalid:
        keychainReady = true;
        break;
      case Lookup::Refused:
        keychainRefused = true;
        break;
      case Lookup::Unavailable:
      case Lookup::Unsafe:
        // Later calls skip the keychain, which spares the user another wait of up to the full
        // time-out.
        keychainDown_ = keychainWhy;
        qCInfo(lcSettings).noquote() << "system keychain not available:" << keychainWhy;
        break;
    }
  } else if (options_.store != KeyStoreChoice::KeyFile) {
    // Carries the reason from the earlier failure into this call's log line and messages.
    keychainWhy = keychainDown_.value_or(QString());
  }
  auto fail = [&](ProtectError error, const QString& why) {
    if (failure) {
      failure->error = error;
      failure->detail = why;
    }
    return false;
  };
  if (useFile) {
    const Lookup found = readKeyFile(key, fileWhy);
    if (found == Lookup::Found) {
      adopt(key, KeyStoreKind::KeyFile, keychainWhy);
      return true;
    }
    if (found != Lookup::NotFound)
      qCWarning(lcSettings).noquote() << "password key file:" << fileWhy;
    // Ends the call even with create set, before any key is generated, so the suspect file is left
    // in place and the user is told about it.
    if (found == Lookup::Unsafe)
      return fail(ProtectError::KeyStoreFailed, fileWhy);
    // With create set, an invalid or unreadable file does not stop here; if the file store is then
    // needed, createKeyFile decides whether it can be replaced.
    if (!create && found != Lookup::NotFound)
      return fail(ProtectError::KeyStoreFailed,
                  QStringLiteral("o arquivo de chave %1 não pôde ser lido (%2)")
                      .arg(options_.keyFilePath, fileWhy));
  }
  if (!create) {
    if (keychainRefused)
      return fail(ProtectError::KeyStoreRefused,
                  QStringLiteral("o acesso ao chaveiro do sistema foi negado (%1)").arg(keychainWhy));
    if (useKeychain && keychainDown_)
      return fail(ProtectError::KeyStoreFailed,
                  QStringLiteral("o chaveiro do sistema não pôde ser consultado (%1)")
                      .arg(*keychainDown_));
    return fail(ProtectError::KeyStoreFailed,
                useFile ? QStringLiteral("a chave da senha não foi encontrada (nem no chaveiro do "
                                         "sistema nem em %1)")
                              .arg(options_.keyFilePath)
                        : QStringLiteral("a chave da senha não foi encontrada no chaveiro do sistema"));
  }

  // Tested after the file lookup, so a key already in the file still serves when the keychain
  // denies access. A new key is not put in the file to get round that denial.
  if (keychainRefused) {
    return fail(ProtectError::KeyStoreRefused,
                QStringLiteral("o acesso ao chaveiro do sistema foi negado (%1)").arg(keychainWhy));
  }
  key.resize(static_cast<qsizetype>(kKeyBytes));
  randombytes_buf(key.data(), kKeyBytes);
  if (keychainReady) {
    switch (writeKeychain(key, keychainWhy)) {
      case Lookup::Found:
        adopt(key, KeyStoreKind::SystemKeychain, {});
        return true;
      case Lookup::Refused:
        wipe(key);
        return fail(
            ProtectError::KeyStoreRefused,
            QStringLiteral("o acesso ao chaveiro do sistema foi negado (%1)").arg(keychainWhy));
      // The keychain answered the read but not the write, so it counts as down and the same new
      // key goes to the file, if one is allowed.
      case Lookup::NotFound:
      case Lookup::Invalid:
      case Lookup::Unavailable:
      case Lookup::Unsafe:
        keychainDown_ = keychainWhy;
        qCInfo(lcSettings).noquote() << "system keychain not available:" << keychainWhy;
        break;
    }
  }
  if (useFile) {
    // Another instance may have created the file meanwhile; its key is then used.
    if (createKeyFile(key, fileWhy) == Lookup::Found) {
      adopt(key, KeyStoreKind::KeyFile, keychainWhy);
      return true;
    }
    wipe(key);
    return fail(ProtectError::KeyStoreFailed,
                QStringLiteral("não foi possível gravar a chave em %1 (%2)")
                    .arg(options_.keyFilePath, fileWhy));
  }
  wipe(key);
  return fail(ProtectError::KeyStoreFailed,
              QStringLiteral("o chaveiro do sistema não está disponível (%1)").arg(keychainWhy));
}

void PasswordProtector::adopt(const QByteArray& key, KeyStoreKind kind, const QString& note) {
  key_ = key;
  inUse_ = kind;
  if (kind == KeyStoreKind::SystemKeychain) {
    qCInfo(lcSettings) << "password key kept in the system keychain";
  } else if (note.isEmpty()) {
    qCInfo(lcSettings).noquote() << "password key kept in the file" << options_.keyFilePath;
  } else {
    qCInfo(lcSettings).noquote() << QStringLiteral(
                                        "password key kept in the file %1 (no system keychain: %2)")
                                        .arg(options_.keyFilePath, note);
  }
}

PasswordProtector::Lookup PasswordProtector::readKeychain(QByteArray& key, QString& why) {
  // The request waits in an event loop, which needs an application object; without one it is
  // reported as unavailable rather than started.
  if (!QCoreApplication::instance()) {
    why = QStringLiteral("sem laço de eventos da aplicação");
    return Lookup::Unavailable;
  }
  auto* job = new QKeychain::ReadPasswordJob(options_.keychainService);
  job->setKey(options_.keychainKey);
  JobOutcome outcome = runJob(job, options_.keychainTimeout);
  why = outcome.errorText;
  if (!outcome.finished)
    return Lookup::Unavailable;
  switch (outcome.error) {
    case QKeychain::NoError:
      key = decodeKey(outcome.text.toLatin1());
      outcome.text.fill(QLatin1Char('\0'));
      // An entry that does not decode is treated as absent, so a later write under the same names
      // replaces it.
      if (key.isEmpty()) {
        why = QStringLiteral("a entrada do chaveiro não contém uma chave válida");
        return Lookup::NotFound;
      }
      return Lookup::Found;
    case QKeychain::EntryNotFound:
      return Lookup::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return Lookup::Refused;
    default:
      return Lookup::Unavailable;
  }
}

// Found here means the key was stored.
PasswordProtector::Lookup PasswordProtector::writeKeychain(const QByteArray& key, QString& why) {
  if (!QCoreApplication::instance()) {
    why = QStringLiteral("sem laço de eventos da aplicação");
    return Lookup::Unavailable;
  }
  auto* job = new QKeychain::WritePasswordJob(options_.keychainService);
  job->setKey(options_.keychainKey);
  job->setTextData(QString::fromLatin1(key.toBase64()));
  const JobOutcome outcome = runJob(job, options_.keychainTimeout);
  why = outcome.errorText;
  if (!outcome.finished)
    return Lookup::Unavailable;
  switch (outcome.error) {
    case QKeychain::NoError:
      return Lookup::Found;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return Lookup::Refused;
    default:
      return Lookup::Unavailable;
  }
}

PasswordProtector::Lookup PasswordProtector::readKeyFile(QByteArray& key, QString& why) {
  // Only a regular file of this user that nobody else can read is a key: a link or a
  // readable file could have been read, or put there, by someone else.
  const QString& path = options_.keyFilePath;
  // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link.
  // O_NONBLOCK keeps the open from hanging on a FIFO with no writer, before the type check below
  // can reject it.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR)
      return Lookup::NotFound;
    if (err == ELOOP) {
      why = QStringLiteral("o arquivo de chave %1 é uma ligação simbólica e não foi usado; "
                           "apague-a e grave a senha de novo em Configurações")
                .arg(path);
      return Lookup::Unsafe;
    }
    why = systemReason(err);
    return Lookup::Unavailable;
  }
  struct stat st {};
  // The checks use the open descriptor, not the path, so they apply to the very file that is read
  // even if the name is changed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = QStringLiteral("o arquivo de chave %1 não é um arquivo comum e não foi usado").arg(path);
    return Lookup::Unsafe;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    why = QStringLiteral("o arquivo de chave %1 pertence a outro usuário e não foi usado; "
                         "apague-o e grave a senha de novo em Configurações")
              .arg(path);
    return Lookup::Unsafe;
  }
  // Any group or other permission bit refuses the file: 0644 & 077 gives 044, while 0600 & 077
  // gives 0.
  if ((st.st_mode & 077) != 0) {
    ::close(fd);
    why = QStringLiteral("o arquivo de chave %1 pode ser lido por outros usuários (permissões "
                         "%2) e não foi usado; apague-o e grave a senha de novo em Configurações")
              .arg(path, QString::number(st.st_mode & 0777, 8));
    return Lookup::Unsafe;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[512];
  bool failed = false;
  // Bounds what is held in memory for an oversized file. A key file written here is 45 bytes, so
  // one chunk normally takes it all and the next read returns 0.
  while (bytes.size() < kMaxKeyFileBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      failed = true;
    if (n <= 0)
      break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  // Saved before close, which may change errno.
  const int err = errno;
  sodium_memzero(chunk, sizeof chunk);
  ::close(fd);
  if (failed) {
    sodium_memzero(bytes.data(), bytes.size());
    why = systemReason(err);
    return Lookup::Unavailable;
  }
  QByteArray text(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
  sodium_memzero(bytes.data(), bytes.size());
  key = decodeKey(text);
  wipe(text);
  if (key.isEmpty()) {
    why = QStringLiteral("o arquivo não contém uma chave válida");
    return Lookup::Invalid;
  }
  return Lookup::Found;
}

// On Found the file holds the key now in the argument, which may be another instance's key instead
// of the one passed in; the caller must adopt the argument as it stands afterwards.
PasswordProtector::Lookup PasswordProtector::createKeyFile(QByteArray& key, QString& why) {
  const QFileInfo info(options_.keyFilePath);
  if (common::makePrivateFolder(info.absolutePath().toStdString())) {
    why = QStringLiteral("não foi possível criar a pasta %1").arg(info.absolutePath());
    return Lookup::Unavailable;
  }
  // The key is written to a private temporary file (mkstemp gives mode 0600)
  // and linked into place, which fails rather than replace a key that exists.
  std::string tmp = options_.keyFilePath.toStdString() + ".XXXXXX";
  // The temporary file sits beside the target because link and rename work only within one file
  // system.
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    why = systemReason(errno);
    return Lookup::Unavailable;
  }
  QByteArray text = key.toBase64() + '\n';
  bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // write may take only part of the data, so the loop continues from the bytes already done and
  // retries when a signal interrupts it.
  for (qsizetype done = 0; written && done < text.size();) {
    const ssize_t n =
        ::write(fd, text.constData() + done, static_cast<std::size_t>(text.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      written = false;
    else
      done += n;
  }
  wipe(text);
  // Flushed before the file gets its final name, so that a crash does not leave that name on
  // contents that never reached the disk.
  written = written && ::fsync(fd) == 0;
  int err = written ? 0 : errno;
  ::close(fd);
  const std::string target = options_.keyFilePath.toStdString();
  if (written && ::link(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    written = false;
    if (err == EEXIST) {
      // Another instance got there first: its key wins. A file that holds no
      // key protects nothing and is replaced.
      QByteArray theirs;
      QString theirWhy;
      // The existing file goes through the same ownership and permission checks as any other key
      // file; losing the race does not make it acceptable.
      const Lookup existing = readKeyFile(theirs, theirWhy);
      if (existing == Lookup::Found) {
        ::unlink(tmp.c_str());
        wipe(key);
        key = theirs;
        return Lookup::Found;
      }
      if (existing == Lookup::Invalid) {
        qCWarning(lcSettings).noquote()
            << "replacing the password key file, which holds no key:" << options_.keyFilePath;
        // rename replaces the target in one step, so readers see either the old file or the
        // complete new one. It also consumes the temporary name, leaving nothing to unlink.
        written = ::rename(tmp.c_str(), target.c_str()) == 0;
        err = written ? 0 : errno;
        if (written)
          return Lookup::Found;
      } else {
        err = EEXIST;
        why = theirWhy;
      }
    }
  }
  ::unlink(tmp.c_str());
  if (written)
    return Lookup::Found;
  if (why.isEmpty())
    why = systemReason(err);
  return Lookup::Unavailable;
}

}  // namespace zelvox::settings
