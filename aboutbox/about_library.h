// What the about library offers the programs: the about box, the support program, and the helpers that
// keep a program to one instance per user. Interface thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;
class QLockFile;
class QWidget;

namespace tamsor {

inline constexpr char kSupportWebAddress[] = "support.vantrel.example";
inline constexpr char kSupportEmailAddress[] = "support@vantrel.example";

// The module is named by its file; the empty name stands for the running program.
void Obx_ShowAboutDialog(const QString& module, QWidget* parent, const QString& notice,
                         const QString& webAddress, const QString& emailAddress, bool showSupport);

// The support dialog, whose Help button opens the program's manual through the help handler.
void Obx_ShowSupportDialog(const QString& module, QWidget* parent, const QString& webAddress,
                           const QString& emailAddress);

// How the library's dialogs open the program's manual at a topic; without one their help does nothing.
void Obx_SetHelpHandler(std::function<void(int context)> handler);
void Obx_ShowHelp(int context);

// Starts TsqSupport, if it is installed beside the program.
void Obx_LaunchSupportApp();
// Whether there is a support program to start.
bool Obx_IsSupportAppInstalled();

// The callback runs whenever the characters added so far are typed in the about box.
void Obx_SetBDCallback(std::function<void()> callback);
void Obx_AddBDChar(char character);

// True when another holder has the named lock. Otherwise, if asked to, takes it for the life of the handle.
bool Obx_CheckForMutex(const QString& name, std::unique_ptr<QLockFile>& handle, bool create);

// A connection to the instance of this user that listens at InstanceSocketPath(name), or null.
std::unique_ptr<QLocalSocket> Obx_FindTheExistingInstance(const QString& name);

QString InstanceSocketPath(const QString& name);
bool IsPeerSameUser(const QLocalSocket& socket);

}  // namespace tamsor
