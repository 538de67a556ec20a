#include "aboutbox/about_library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <utility>

#include "aboutbox/about_dialog.h"
#include "aboutbox/support_dialog.h"

namespace tamsor {
namespace {

HiddenSequence hiddenSequence;
std::function<void(int)> helpHandler;

QString SupportAppPath() {
    return QCoreApplication::applicationDirPath() + "/TsqSupport";
}

}  // namespace

void Obx_ShowAboutDialog(const QString& module, QWidget* parent, const QString& notice,
                         const QString& webAddress, const QString& emailAddress, bool showSupport) {
    CAboutDialog dialog({module, notice, webAddress, emailAddress, showSupport}, hiddenSequence, parent);
    dialog.exec();
}

void Obx_ShowSupportDialog(const QString& module, QWidget* parent, const QString& webAddress,
                           const QString& emailAddress) {
    CSupportDialog dialog(module, parent, webAddress, emailAddress);
    dialog.exec();
}

void Obx_SetHelpHandler(std::function<void(int)> handler) {
    helpHandler = std::move(handler);
}

void Obx_ShowHelp(int context) {
    if (helpHandler) {
        helpHandler(context);
    }
}

void Obx_LaunchSupportApp() {
    QProcess::startDetached(SupportAppPath(), {});
}

bool Obx_IsSupportAppInstalled() {
    return QFileInfo(SupportAppPath()).isExecutable();
}

void Obx_SetBDCallback(std::function<void()> callback) {
    hiddenSequence.callback = std::move(callback);
}

void Obx_AddBDChar(char character) {
    hiddenSequence.characters += QLatin1Char(character);
}

}  // namespace tamsor
