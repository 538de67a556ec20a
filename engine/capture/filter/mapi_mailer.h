// Sends one e-mail through the system's sendmail program. Used on the thread that fires a trigger.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

struct EmailSettings {
    // Addresses separated by semicolons.
    std::string emailRecipients;
    std::string senderName;
};

// The settings that triggers send mail with. Any thread.
EmailSettings GetEmailSettings();
void SetEmailSettings(EmailSettings settings);

class CMapiMailer {
public:
    // Blanks around the address are dropped, and so is an empty address.
    void AddRecipient(std::string_view address);
    void SetSenderName(std::string_view name);
    void SetSubject(std::string_view subject);

    // Waits until the mail has been handed over. A failure is shown to the user and gives false; when the
    // system has no resources to start the program, std::system_error is thrown.
    bool Send() const;

private:
    std::string ComposeMessage() const;

    std::vector<std::string> recipients_;
    std::string senderName_;
    std::string subject_;
};

}  // namespace tamsor
