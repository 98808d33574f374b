// The NC text as the program passes and the line feed see it: lines of CP950 bytes with error
// colour ranges kept in the model, a selection and a caret. The simulator's editor view implements
// it; MemoryNcText serves tools and tests.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {

// A run of bytes [begin, end) of one line shown in the error colour (pure red).
struct NcErrorRange {
  int begin = 0;
  int end = 0;
  friend bool operator==(const NcErrorRange&, const NcErrorRange&) = default;
};

class NcText {
 public:
  virtual ~NcText() = default;
  virtual int line_count() const = 0;
  // Line index (0-based) as CP950 bytes, without its line break; a line never holds a CR or LF.
  virtual void read_line(int index, std::string& out) const = 0;
  // The same bytes as a view: into the text's own storage where it keeps them, else into scratch.
  // Valid until the line's bytes change or scratch is used again (colouring changes no bytes).
  virtual std::string_view line_view(int index, std::string& scratch) const {
    read_line(index, scratch);
    return scratch;
  }
  // Replaces the bytes of a line (its line break stays); its error ranges are dropped.
  virtual void replace_line(int index, std::string_view text) = 0;
  // Shows bytes [begin, end) of a line in the error colour and records the range.
  virtual void mark_error(int index, int begin, int end) = 0;
  // Gives the whole line the normal text colour and drops its error ranges.
  virtual void clear_errors(int index) = 0;
  virtual void select_line(int index) = 0;
  // Moves the caret (collapsing the selection) to a byte column of a line.
  virtual void set_caret(int index, int column) = 0;
  virtual int caret_line() const = 0;
  virtual void hide_selection(bool hide) = 0;
};

// A plain in-memory NC text.
class MemoryNcText : public NcText {
 public:
  MemoryNcText() = default;
  // Splits the bytes at CR LF, LF and a lone CR.
  explicit MemoryNcText(std::string_view bytes);
  explicit MemoryNcText(std::vector<std::string> lines);

  int line_count() const override { return static_cast<int>(lines_.size()); }
  void read_line(int index, std::string& out) const override;
  std::string_view line_view(int index, std::string& scratch) const override;
  void replace_line(int index, std::string_view text) override;
  void mark_error(int index, int begin, int end) override;
  void clear_errors(int index) override;
  void select_line(int index) override;
  void set_caret(int index, int column) override;
  int caret_line() const override { return caret_line_; }
  void hide_selection(bool hide) override { selection_hidden_ = hide; }

  const std::vector<std::string>& lines() const { return lines_; }
  // The lines joined with CR LF.
  std::string text() const;
  const std::vector<NcErrorRange>& errors(int index) const;
  bool selection_hidden() const { return selection_hidden_; }
  int caret_column() const { return caret_column_; }

 private:
  std::vector<std::string> lines_;
  std::vector<std::vector<NcErrorRange>> errors_;
  int caret_line_ = 0;
  int caret_column_ = 0;
  bool selection_hidden_ = false;
};

}  // namespace core
