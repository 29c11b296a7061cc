#include "core/framework.h"

namespace brisel {
namespace {

class FrameworkProgress : public Interrupter {
 public:
  FrameworkProgress(Framework& framework, std::string_view title) : framework_(framework) {
    framework_.BeginProgress(title);
  }
  ~FrameworkProgress() override { framework_.EndProgress(); }
  void Progress(double fraction) override {
    if (!framework_.Progress(fraction)) cancelled_ = true;
  }
  bool Cancelled() override { return cancelled_; }

 private:
  Framework& framework_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Interrupter> Framework::StartProgress(std::string_view title) {
  return std::make_unique<FrameworkProgress>(*this, title);
}

void Framework::Tell(Notices& notices) {
  for (const Notices::Notice& notice : notices.Take()) {
    if (notice.What == Notices::Kind::Message) {
      ShowMessage(notice.Text);
    } else {
      Diagnostic(notice.Text);
    }
  }
}

}  // namespace brisel
