/*
 * Keeps the responders as a stack linked through previous_, newest first, so they must be
 * destroyed in the reverse order of their creation.
 */
#include "app/widgets/prompt_responder.h"

#include <utility>

namespace tamsor {
namespace {

CPromptResponder* currentResponder = nullptr;

}  // namespace

CPromptResponder::CPromptResponder() : previous_(std::exchange(currentResponder, this)) {}

CPromptResponder::~CPromptResponder() {
    currentResponder = previous_;
}

CPromptResponder* CPromptResponder::Current() {
    return currentResponder;
}

}  // namespace tamsor
