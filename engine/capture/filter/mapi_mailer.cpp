#include "engine/capture/filter/mapi_mailer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/base/engine_host.h"
#include "engine/base/text.h"

namespace tamsor {

namespace fs = std::filesystem;

namespace {

constexpr char kNoMailSystem[] = "Unable to load mail system support.";
constexpr char kInvalidMailSystem[] = "Mail system DLL is invalid.";
constexpr char kSendFailed[] = "Send Mail failed to send message.";

// Frames queue up while the worker waits, and stopping the capture waits for the worker.
constexpr std::chrono::seconds kSendTimeLimit{30};

std::mutex settingsMutex;
EmailSettings currentSettings;

// A line break in a header would let its text add headers of its own.
std::string HeaderText(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](unsigned char character) { return character < ' '; }, ' ');
    return line;
}

// Desktop users seldom have sendmail's customary folders on their path.
fs::path FindSendmail() {
    const char* path = std::getenv("PATH");
    const std::string folders = std::string(path ? path : "") + ":/usr/sbin:/usr/lib";
    for (const std::string_view folder : Split(folders, ':')) {
        const fs::path program = fs::path(folder) / "sendmail";
        if (program.is_absolute() && ::access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return {};
}

// Gives the error number. The input is a file in memory: unlike a pipe, it neither blocks nor raises
// SIGPIPE when the program does not read it.
int Spawn(std::vector<std::string> arguments, std::string_view input, pid_t& process) {
    std::vector<char*> argumentList;
    for (std::string& argument : arguments) {
        argumentList.push_back(argument.data());
    }
    argumentList.push_back(nullptr);

    const int file = ::memfd_create("mail", MFD_CLOEXEC);
    if (file < 0) {
        return errno;
    }
    int error = ENOMEM;
    if (::pwrite(file, input.data(), input.size(), 0) == std::ssize(input)) {
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, file, STDIN_FILENO);
        error = ::posix_spawn(&process, argumentList[0], &actions, nullptr, argumentList.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ::close(file);
    return error;
}

bool EndsWithSuccess(pid_t process) {
    const auto deadline = std::chrono::steady_clock::now() + kSendTimeLimit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(process, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(process, SIGKILL);
            std::thread([process] { ::waitpid(process, nullptr, 0); }).detach();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ended == process && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Fail(const char* message) {
    CEngineHost::Current().ShowMessage(message);
    return false;
}

}  // namespace

EmailSettings GetEmailSettings() {
    const std::lock_guard lock(settingsMutex);
    return currentSettings;
}

void SetEmailSettings(EmailSettings settings) {
    const std::lock_guard lock(settingsMutex);
    currentSettings = std::move(settings);
}

void CMapiMailer::AddRecipient(std::string_view address) {
    const std::string line = HeaderText(address);
    if (!Trim(line).empty()) {
        recipients_.emplace_back(Trim(line));
    }
}

void CMapiMailer::SetSenderName(std::string_view name) {
    senderName_ = HeaderText(name);
}

void CMapiMailer::SetSubject(std::string_view subject) {
    subject_ = HeaderText(subject);
}

bool CMapiMailer::Send() const {
    const fs::path sendmail = FindSendmail();
    if (sendmail.empty()) {
        return Fail(kNoMailSystem);
    }
    if (recipients_.empty()) {
        return Fail(kSendFailed);
    }
    std::vector<std::string> arguments = {sendmail, "-i"};
    if (!senderName_.empty()) {
        arguments.insert(arguments.end(), {"-F", senderName_});
    }
    arguments.emplace_back("--");
    arguments.insert(arguments.end(), recipients_.begin(), recipients_.end());

    pid_t process = 0;
    const int error = Spawn(std::move(arguments), ComposeMessage(), process);
    if (error == ENOEXEC || error == EACCES || error == ENOENT) {
        return Fail(kInvalidMailSystem);
    }
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), sendmail.string());
    }
    return EndsWithSuccess(process) || Fail(kSendFailed);
}

std::string CMapiMailer::ComposeMessage() const {
    std::string addresses;
    for (const std::string& recipient : recipients_) {
        addresses += (addresses.empty() ? "" : ",\n ") + recipient;
    }
    return "To: " + addresses + "\nSubject: " + subject_ + "\n\n";
}

}  // namespace tamsor
