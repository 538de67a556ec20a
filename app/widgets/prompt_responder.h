// Answers message boxes and file dialogs in the user's place, for tests and scripted runs.
#pragma once

#include "app/widgets/message_box.h"
#include "app/widgets/tsq_file_dialog.h"

namespace tamsor {

// While one of these exists it answers in the user's place, and no message box or file dialog is
// shown. Interface thread only.
class CPromptResponder {
public:
    CPromptResponder();
    virtual ~CPromptResponder();
    CPromptResponder(const CPromptResponder&) = delete;
    CPromptResponder& operator=(const CPromptResponder&) = delete;

    // The newest responder, or null when the user answers.
    static CPromptResponder* Current();

    virtual Answer AnswerMessage(const Message& message) = 0;
    // A choice without paths cancels the dialog.
    virtual FileChoice ChooseFiles(const FileRequest& request) = 0;

private:
    CPromptResponder* previous_;
};

}  // namespace tamsor
