#pragma once

#include <string>
#include <utility>
#include <vector>

namespace brisel {

// What an operation has to say on its way, in the order it arose: messages
// the user is to be shown, lines for the diagnostic log, and warnings that
// go to both the log and the status bar (the result stands but is flawed). Operations below
// the session only collect them; the session shows them (a message box each)
// once the operation returns.
class Notices {
 public:
  enum class Kind { Message, Diagnostic, Status };
  struct Notice {
    Kind What;
    std::string Text;
  };

  void Message(std::string text) { items_.push_back({Kind::Message, std::move(text)}); }
  void Diagnostic(std::string text) { items_.push_back({Kind::Diagnostic, std::move(text)}); }
  // One line without its line break.
  void Status(std::string text) { items_.push_back({Kind::Status, std::move(text)}); }

  void Add(Notice notice) { items_.push_back(std::move(notice)); }

  const std::vector<Notice>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  // Hands the notices over and starts empty.
  std::vector<Notice> Take() { return std::exchange(items_, {}); }

 private:
  std::vector<Notice> items_;
};

}  // namespace brisel
