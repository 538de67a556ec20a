// The "Advanced - Capture Settings" page of the preferences: how many frames are held in memory and in
// all, with what they take of memory and disk. Interface thread only.
#pragma once

#include <cstdint>

#include "app/settings/dialogs/preferences_host.h"
#include "app/settings/dialogs/settings_page.h"

class QLineEdit;
class QPushButton;

namespace tamsor {

class CMemoryLimitPrefs;

// Both estimates count every frame at its largest Ethernet size, without the checksum.
inline constexpr std::uint64_t kEstimatedFrameSize = 1514;
// Never less than 1 MB.
std::uint32_t EstimateMemoryMb(std::uint32_t inMemoryFrames);
// 0 when all frames fit in memory.
std::uint32_t EstimateDiskMb(std::uint32_t totalFrames, std::uint32_t inMemoryFrames);
// The most frames that memory may hold: what suits the machine, and at least 1,300,000.
std::uint32_t GetInMemoryFrameLimit();

class CAdvancedPreferencesPage : public CSettingsPage {
    Q_OBJECT

public:
    CAdvancedPreferencesPage(CMemoryLimitPrefs& prefs, PreferencesHost host, QWidget* parent = nullptr);

    bool Validate() override;
    void Commit() override;

    QLineEdit* InMemoryEdit() const { return inMemory_; }
    QLineEdit* TotalEdit() const { return total_; }
    QLineEdit* CacheEdit() const { return cache_; }
    QLineEdit* MemoryEstimate() const { return memoryEstimate_; }
    QLineEdit* DiskEstimate() const { return diskEstimate_; }

protected:
    void Load() override;

private:
    void Show(std::uint32_t inMemory, std::uint32_t total, std::uint32_t cache);
    void Recompute();
    void Recommended();
    // The values differ from those in force, or Recommended changed them.
    bool HasChanges() const;

    CMemoryLimitPrefs& prefs_;
    PreferencesHost host_;
    QLineEdit* inMemory_;
    QLineEdit* total_;
    QLineEdit* cache_;
    QLineEdit* memoryEstimate_;
    QLineEdit* diskEstimate_;
    QPushButton* recommended_;
    bool editable_ = true;
    bool showing_ = false;
    bool recommendedPressed_ = false;
    // What the frame store runs with now.
    std::uint32_t appliedInMemory_ = 0;
    std::uint32_t appliedTotal_ = 0;
    std::uint32_t appliedCache_ = 0;
};

}  // namespace tamsor
