#pragma once

#include <locale.h>

namespace brisel {

// While it lives, numbers are written and read with a '.' decimal point on
// this thread, whatever locale the desktop program runs in.
class ClassicNumbers {
 public:
  ClassicNumbers() : classic_(newlocale(LC_ALL_MASK, "C", nullptr)) {
    if (classic_ != nullptr) previous_ = uselocale(classic_);
  }
  ~ClassicNumbers() {
    if (classic_ == nullptr) return;
    uselocale(previous_);
    freelocale(classic_);
  }
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  locale_t classic_;
  locale_t previous_ = nullptr;
};

}  // namespace brisel
