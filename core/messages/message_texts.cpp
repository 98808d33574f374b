// The built-in message texts: every topic file under texts/ gathered into one list of rows.
#include "core/messages/message_texts.h"

namespace core {

// The list is a function-local static, so it is built once on the first call and every caller gets
// the same reference. Each entry pairs a topic file's name with the rows its included text
// supplies, in include order. A later row with the same id overwrites an earlier one when the
// table is filled.
const std::vector<MessageTextFile>& builtin_message_files() {
  static const std::vector<MessageTextFile> files = {
      {"common.inc", {
#include "core/messages/texts/common.inc"
                     }},
      {"settings.inc", {
#include "core/messages/texts/settings.inc"
                       }},
      {"tool_model.inc", {
#include "core/messages/texts/tool_model.inc"
                         }},
      {"nc.inc", {
#include "core/messages/texts/nc.inc"
                 }},
      {"geometry.inc", {
#include "core/messages/texts/geometry.inc"
                       }},
      {"drawings.inc", {
#include "core/messages/texts/drawings.inc"
                       }},
      {"machine.inc", {
#include "core/messages/texts/machine.inc"
                      }},
      {"turret.inc", {
#include "core/messages/texts/turret.inc"
                     }},
      {"dies.inc", {
#include "core/messages/texts/dies.inc"
                   }},
      {"shapes.inc", {
#include "core/messages/texts/shapes.inc"
                     }},
      {"simulator.inc", {
#include "core/messages/texts/simulator.inc"
                        }},
      {"nc_help.inc", {
#include "core/messages/texts/nc_help.inc"
                      }},
      {"view_queries.inc", {
#include "core/messages/texts/view_queries.inc"
                           }},
  };
  // The returned reference stays valid for the life of the program, so callers may keep the row
  // pointers.
  return files;
}

}  // namespace core
