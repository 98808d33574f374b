// The typed-value evaluator: shunting-yard into a postfix queue, then one pass over the queue.
#include "nesting/engine/graphics/nest_expression.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace nest {
namespace {

// Reads the text left to right with the shunting-yard method. Digits and points gather in number_
// and enter the postfix queue as a value when any other character arrives. Operators wait on ops_
// until a lower-precedence operator or a ')' moves them to the queue, and open_ counts the
// unmatched '('. Only after read succeeds does evaluate run the queue over a value stack.
// eval_nest_expression makes a fresh Reader for each text, because both stacks and the counter
// keep their state.
struct QueueEntry {
  bool is_operator = false;
  double value = 0;
  char op = 0;
};

// A stack of fixed capacity: a push beyond it fails the expression.
template <class T>
class BoundedStack {
 public:
  bool push(const T& v) {
    if (size_ == kExpressionStack) return false;
    items_[size_++] = v;
    return true;
  }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const T& top() const { return items_[size_ - 1]; }
  T pop() { return items_[--size_]; }
  const T& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<T, kExpressionStack> items_{};
  std::size_t size_ = 0;
};

int precedence(char op) {
  switch (op) {
    case '+':
    case '-':
      return 1;
    case '*':
    case '/':
      return 2;
    case '^':
      return 3;
    default:  // "("
      return 0;
  }
}

bool is_operator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

class Reader {
 public:
  bool read(std::string_view text) {
    for (const char c : text) {
      if ((c >= '0' && c <= '9') || c == '.') {
        if (!read_number_char(c)) return false;
        continue;
      }
      if (!flush_number()) return false;
      if (is_operator(c)) {
        // A leading sign gets a 0 operand in front of it, so "-5" runs as 0 5 -. After any value,
        // "2*-3" queues 2 * 3 -, and the '*' finds only one value and fails.
        if ((c == '+' || c == '-') && queue_.empty() && !queue_.push({false, 0.0, 0})) return false;
        // The >= test also pops operators of equal precedence, which makes every operator
        // left-associative. '(' has precedence 0, so no operator pops it.
        while (!ops_.empty() && precedence(ops_.top()) >= precedence(c))
          if (!queue_.push({true, 0.0, ops_.pop()})) return false;
        if (!ops_.push(c)) return false;
      } else if (c == '(') {
        ++open_;
        if (!ops_.push('(')) return false;
      } else if (c == ')') {
        if (open_ == 0) return false;
        --open_;
        while (!ops_.empty() && ops_.top() != '(')
          if (!queue_.push({true, 0.0, ops_.pop()})) return false;
        // Drops the matching '(' so that later operators can pop past its place.
        if (!ops_.empty()) ops_.pop();
      } else {
        // Any other character, a space included, fails the text.
        return false;
      }
    }
    if (!flush_number() || open_ != 0) return false;
    while (!ops_.empty())
      if (!queue_.push({true, 0.0, ops_.pop()})) return false;
    return true;
  }

  // Runs the postfix queue; the text must leave exactly one value.
  bool evaluate(double& value) const {
    BoundedStack<double> values;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      const QueueEntry& e = queue_[i];
      if (!e.is_operator) {
        if (!values.push(e.value)) return false;
        continue;
      }
      // An operator short of operands, as in "2+" or "*3", fails.
      if (values.size() < 2) return false;
      const double b = values.pop();
      const double a = values.pop();
      values.push(apply(e.op, a, b));
    }
    // Two values left over, as from "(2)(3)", also fail.
    if (values.size() != 1) return false;
    value = values.top();
    return true;
  }

 private:
  static double apply(char op, double a, double b) {
    switch (op) {
      case '+':
        return a + b;
      case '-':
        return a - b;
      case '*':
        return a * b;
      case '/':
        return a / b;
      default:
        return std::pow(a, b);
    }
  }

  bool read_number_char(char c) {
    if (c == '.') {
      if (has_point_) return false;
      has_point_ = true;
    }
    if (number_.size() == kExpressionNumberMax) return false;
    number_.push_back(c);
    return true;
  }

  bool flush_number() {
    if (number_.empty()) return true;
    double v = 0.0;  // a lone "." reads as 0
    std::from_chars(number_.data(), number_.data() + number_.size(), v);
    number_.clear();
    has_point_ = false;
    // Here too a full queue fails the text.
    return queue_.push({false, v, 0});
  }

  BoundedStack<QueueEntry> queue_;
  BoundedStack<char> ops_;
  int open_ = 0;
  std::string number_;
  bool has_point_ = false;
};

}  // namespace

int eval_nest_expression(std::string_view text, double& value) {
  if (text.empty()) {
    value = 0.0;
    return 1;
  }
  Reader reader;
  if (!reader.read(text)) return 0;
  return reader.evaluate(value) ? 1 : 0;
}

}  // namespace nest
