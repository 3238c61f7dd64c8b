#pragma once
// JSON answers of the collaboration API.
#include <string>

#include "collab/collab_state.h"
#include "collab/http_message.h"

namespace velkor::collab {

HttpAnswer json_answer(int code, const Json& body);

// {"erreur": message, "ok": false}
HttpAnswer refusal(int code, const std::string& message);

}  // namespace velkor::collab
