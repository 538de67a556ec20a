/*
 * Asks Qt where it would put settings, caches and documents, and requires each path to lie in a
 * scratch folder under the temporary directory and outside the account's real home. The session
 * bus must also be unconnected.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// Qt finds the user's folders by itself; in a test program they lie in the scratch folder too.
TEST(TestIsolation, QtSettingsCachesAndDocumentsStayInTheScratchFolder) {
    // The home comes from the user database and not from HOME, so a redirected HOME cannot hide
    // the real one.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string realHome = fs::weakly_canonical(user->pw_dir).string();
    const std::string scratch = fs::weakly_canonical(fs::temp_directory_path()).string() + "/tamsor-test-";
    const QString settingsFile = QSettings("Vantrel", "Tamsorix").fileName();
    for (const QString& place :
         {settingsFile, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)}) {
        // Symbolic links are resolved on both sides so that prefixes compare; the weak form
        // accepts places not created yet.
        const std::string path = fs::weakly_canonical(place.toStdString()).string();
        EXPECT_TRUE(path.starts_with(scratch)) << path;
        // Every absolute path lies under a home of "/", so the check would say nothing there.
        if (realHome != "/") {
            EXPECT_FALSE(path.starts_with(realHome + "/")) << path;
        }
    }
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

}  // namespace
}  // namespace tamsor
