/*
 * Forwards the PSTN functions to the one CBoardDriver installed for the process. Driver() settles
 * which one on first use, from TAMSOR_SIMULATED_BOARDS unless SetBoardDriver came first, and later
 * calls get the same one until it is replaced. Calls that name a board pass ValidBoard before they
 * reach the driver; without a driver, or with an unknown board, they return 0 or do nothing.
 */
#include "libs/spantap/spantap.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "libs/spantap/simulated_boards.h"

namespace tamsor::spantap {
namespace {

// The driver is swapped only between runs, never during a capture.
std::mutex driverLock;
std::unique_ptr<CBoardDriver> driver;
// Tells a null driver that was chosen from one not chosen yet.
bool driverChosen = false;

CBoardDriver* Driver() {
    const std::lock_guard lock(driverLock);
    if (!driverChosen) {
        // Set before loading, so a description that fails is reported once and not tried again.
        driverChosen = true;
        if (const char* configuration = std::getenv("TAMSOR_SIMULATED_BOARDS")) {
            std::string error;
            driver = CSimulatedBoards::FromFile(configuration, &error);
            if (!driver) {
                // Whoever asked for simulated boards must learn why there are none.
                std::fprintf(stderr, "TAMSOR_SIMULATED_BOARDS: %s\n", error.c_str());
            }
        }
    }
    // Callers use the pointer after the lock is released, so a long Boot() does not block other
    // calls; the driver must therefore outlive them.
    return driver.get();
}

bool ValidBoard(std::int32_t board) {
    const CBoardDriver* current = Driver();
    return current && board >= 0 && board < current->BoardCount();
}

}  // namespace

std::unique_ptr<CBoardDriver> SetBoardDriver(std::unique_ptr<CBoardDriver> replacement) {
    const std::lock_guard lock(driverLock);
    driverChosen = true;
    // The old driver goes to the caller, so if it is destroyed there, its threads are joined with
    // driverLock free for their callbacks.
    return std::exchange(driver, std::move(replacement));
}

void PSTNInitializeWrapper(std::int32_t /*unused*/) {
    Driver();
}

std::int32_t PSTNGetNumBoards() {
    const CBoardDriver* current = Driver();
    return current ? current->BoardCount() : 0;
}

std::uint32_t PSTNBootBoards() {
    CBoardDriver* current = Driver();
    return current ? current->Boot() : 0;
}

void PSTNInitializeSystem(SpanStatusCallback callback) {
    if (CBoardDriver* current = Driver()) {
        current->Start(callback);
    }
}

std::int32_t PSTNGetMaxMonChan(std::int32_t board) {
    return ValidBoard(board) ? Driver()->MaxChannels(board) : 0;
}

std::int32_t PSTNGetBoardType(std::int32_t board) {
    // 0 is neither T1 (1) nor E1 (2).
    return ValidBoard(board) ? Driver()->Type(board) : 0;
}

std::int32_t PSTNGetLineType(std::int32_t board) {
    return ValidBoard(board) ? Driver()->LineType(board) : 0;
}

std::int32_t PSTNGetFrameType(std::int32_t board) {
    return ValidBoard(board) ? Driver()->FrameType(board) : 0;
}

void PSTNSetLineType(std::int32_t board, std::int32_t lineType) {
    if (ValidBoard(board)) {
        Driver()->SetLineType(board, lineType);
    }
}

void PSTNSetFrameType(std::int32_t board, std::int32_t frameType) {
    if (ValidBoard(board)) {
        Driver()->SetFrameType(board, frameType);
    }
}

void PSTNReset() {
    if (CBoardDriver* current = Driver()) {
        current->Reset();
    }
}

std::int32_t PSTNStartCapture(const CaptureParameters* parameters) {
    // A driver may call the callback without testing it, as the simulation does.
    if (!parameters || !parameters->callback || !ValidBoard(parameters->board)) {
        return 0;
    }
    return Driver()->StartCapture(*parameters) ? 1 : 0;
}

void PSTNStopCapture(std::int32_t board) {
    if (ValidBoard(board)) {
        Driver()->StopCapture(board);
    }
}

}  // namespace tamsor::spantap
