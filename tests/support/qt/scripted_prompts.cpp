/*
 * Records each prompt first, then answers it from the front of a queue. The constructor routes
 * help requests here through a callback that uses this object, so the destructor has to put the
 * former viewer back, and nested instances must end in reverse order.
 */
#include "tests/support/qt/scripted_prompts.h"

#include <QFileInfo>

namespace tamsor::test {

ScriptedPrompts::ScriptedPrompts()
    : previousHelpViewer_(
          SetHelpViewer([this](const HelpRequest& request) { helpRequests.push_back(request); })) {}

ScriptedPrompts::~ScriptedPrompts() {
    SetHelpViewer(previousHelpViewer_);
}

std::vector<std::string> ScriptedPrompts::TakeTexts() {
    std::vector<std::string> texts;
    for (const Message& message : messages) {
        texts.push_back(message.text.toStdString());
    }
    messages.clear();
    return texts;
}

Answer ScriptedPrompts::AnswerMessage(const Message& message) {
    messages.push_back(message);
    // A box with one button leaves the queue untouched for the next real question. With nothing
    // queued, the last answer in the list is given.
    if (message.answers.size() == 1 || answers_.empty()) {
        return message.answers.back();
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

FileChoice ScriptedPrompts::ChooseFiles(const FileRequest& request) {
    fileRequests.push_back(request);
    if (choices_.empty()) {
        return {};
    }
    FileChoice choice = choices_.front();
    choices_.pop_front();
    // The real dialog completes a name in the same way.
    for (QString& path : choice.paths) {
        // With the default extension "pdf", "report" becomes "report.pdf", while "report.txt"
        // stays as it is.
        if (!request.defaultExtension.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
            path += '.' + request.defaultExtension;
        }
    }
    return choice;
}

}  // namespace tamsor::test
