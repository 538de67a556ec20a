#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/widgets/help.h"
#include "app/widgets/prompt_responder.h"

namespace tamsor::test {

// Plays the user while it exists: records every message box, file dialog and help request, and
// gives the answers queued beforehand. Without one, a question is declined and a dialog cancelled.
class ScriptedPrompts : public CPromptResponder {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    // For the next box that has more than one button.
    void WillAnswer(Answer answer) { answers_.push_back(answer); }
    void WillChoose(FileChoice choice) { choices_.push_back(std::move(choice)); }
    void WillChooseFile(const QString& path) { WillChoose({{path}}); }

    // The texts shown since the last call.
    std::vector<std::string> TakeTexts();

    Answer AnswerMessage(const Message& message) override;
    FileChoice ChooseFiles(const FileRequest& request) override;

    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<HelpRequest> helpRequests;

private:
    std::deque<Answer> answers_;
    std::deque<FileChoice> choices_;
    HelpViewer previousHelpViewer_;
};

}  // namespace tamsor::test
