// Password digests through Qt's PBKDF2 and the system random generator.
#include "platform/password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace plat {

// The password and salt go to Qt's PBKDF2 with SHA-256 as counted bytes, so embedded zero bytes
// are kept.
std::string derive_password_key(std::string_view password, std::string_view salt, int iterations,
                                std::size_t length) {
  const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
      QCryptographicHash::Sha256, QByteArray(password.data(), static_cast<qsizetype>(password.size())),
      QByteArray(salt.data(), static_cast<qsizetype>(salt.size())), iterations, length);
  return std::string(key.constData(), static_cast<std::size_t>(key.size()));
}

std::string system_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // bounded(256) gives each byte a value from 0 to 255 from the system generator.
  for (char& b : bytes) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return bytes;
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  // Differing sizes return at once, so only the contents are compared in constant time.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  // Any mismatched bit stays set in diff, so zero means every byte matched.
  return diff == 0;
}

}  // namespace plat
