/*
 * Builds JSON answers with compact text bodies; a refusal wraps its message beside "ok": false.
 */
#include "collab/api_answers.h"

#include "collab/json_fields.h"

namespace velkor::collab {

HttpAnswer json_answer(int code, const Json& body) { return {code, kJsonMediaType, compact_text(body)}; }

HttpAnswer refusal(int code, const std::string& message) {
  return json_answer(code, {{"ok", false}, {"erreur", message}});
}

}  // namespace velkor::collab
