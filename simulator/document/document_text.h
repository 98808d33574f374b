// What the NC document needs of the editor: the whole file's bytes and the modified flag.
#pragma once
#include <string>
#include <string_view>

namespace sim {

class NcDocumentText {
 public:
  virtual ~NcDocumentText() = default;
  // The file's bytes: every line's CP950 bytes with the line end it was read with (lines typed
  // since take the file's first line end, CR LF for a new text); the last line has none, so a
  // file that ended with a line end reads back with it.
  virtual std::string text_bytes() const = 0;
  // Replaces the whole text by a file's bytes (CR LF, LF and a lone CR end a line); the undo
  // history, error marks and line mark go, and the modified flag is cleared.
  virtual void set_text_bytes(std::string_view bytes) = 0;
  virtual bool is_modified() const = 0;
  virtual void set_modified(bool modified) = 0;
};

}  // namespace sim
