// "新檔案": ending the running command, the question, and emptying the document.
#pragma once
#include <functional>

namespace plat {
class DeviceContext;
}

namespace nest {

// The handler of New: with an empty plan a beep; otherwise "新檔案?" in an OK/Cancel box captioned
// "警告"; OK resets the document through reset_document, frees the undo records, clears the
// prompt line, titles the window for no document and clears the modified flag. 1 when reset.
int new_document(plat::DeviceContext& dc, const std::function<void()>& reset_document);

// Registers New with the dispatcher; the router ends a running command before it.
void register_file_new(std::function<void()> reset_document);

}  // namespace nest
