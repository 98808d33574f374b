// The lock file over QLockFile: O_EXCL creation plus flock, so a live holder can never be taken over.
#include "platform/lock_file.h"

#include <QFile>
#include <QLockFile>

namespace plat {

struct LockFile::Impl {
  explicit Impl(const std::string& path) : lock(QFile::decodeName(QByteArray::fromStdString(path))) {
    // A holder may keep the lock for as long as it runs: only a dead holder's file counts as stale,
    // never an old one.
    lock.setStaleLockTime(0);
  }
  QLockFile lock;
};

LockFile::LockFile(const std::string& host_path) : impl_(std::make_unique<Impl>(host_path)) {}

LockFile::~LockFile() = default;

bool LockFile::try_lock() { return impl_->lock.isLocked() || impl_->lock.tryLock(0); }

void LockFile::unlock() { impl_->lock.unlock(); }

}  // namespace plat
