// Digesting and checking the settings password.
#include "sheets/settings/settings_password.h"

#include "platform/password.h"

namespace sheets {
namespace {

// The same entry and salt always give the same digest, which is what lets check_settings_password
// recompute it from the salt kept in the body.
std::string digest(std::string_view entry, std::string_view salt) {
  return plat::derive_password_key(entry, salt, kPasswordIterations, kPasswordDigestSize);
}

}  // namespace

bool is_stored_password(std::string_view body) {
  return body.size() == kStoredPasswordSize && static_cast<unsigned char>(body[0]) == kPasswordForm;
}

std::string stored_password(std::string_view entry) {
  if (entry.empty()) return {};
  // Each call draws a fresh salt, so storing one password twice gives two different bodies.
  const std::string salt = plat::system_random_bytes(kPasswordSaltSize);
  std::string body(1, static_cast<char>(kPasswordForm));
  body += salt;
  body += digest(entry, salt);
  return body;
}

std::string password_record_body(std::string_view body) {
  // A body already in the stored form passes unchanged, so writing the file again does not salt it
  // anew.
  if (body.empty() || is_stored_password(body)) return std::string(body);
  return stored_password(body);
}

int check_settings_password(std::string_view body, std::string_view entry) {
  if (body.empty()) return entry.empty() ? 1 : 0;
  if (!is_stored_password(body)) return plat::equal_constant_time(body, entry) ? 1 : 0;
  // Body layout: byte 0 the form, the next 16 bytes the salt, the rest the digest.
  const std::string_view salt = body.substr(1, kPasswordSaltSize);
  return plat::equal_constant_time(digest(entry, salt), body.substr(1 + kPasswordSaltSize)) ? 1 : 0;
}

}  // namespace sheets
