// The installation directory lives in the setup window's directory edit; the run state reads
// and writes it through this interface so the window can own the text.
#pragma once

#include "base/text.h"

namespace trevosa {

class InstallDirHolder {
 public:
  virtual ~InstallDirHolder() = default;
  virtual String GetInstallDir() const = 0;
  virtual void SetInstallDir(const String& dir) = 0;
};

// A holder that keeps the text itself, for runs without a window.
class PlainInstallDir : public InstallDirHolder {
 public:
  explicit PlainInstallDir(String dir = String()) : dir_(std::move(dir)) {}
  String GetInstallDir() const override { return dir_; }
  void SetInstallDir(const String& dir) override { dir_ = dir; }

 private:
  String dir_;
};

}  // namespace trevosa
