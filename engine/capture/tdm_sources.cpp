/*
 * Adds a capture source to the database for each selected board that has none yet.
 */
#include "engine/capture/tdm_sources.h"

#include <memory>

#include "engine/capture/frame_database.h"

namespace tamsor {

void OpenTdmSources(CFrameDatabase& database, std::span<const TdmSourceSettings> boards) {
    for (const TdmSourceSettings& board : boards) {
        // The search runs anew for each board, so a repeat finds the source just added and its
        // settings are ignored.
        if (database.FindSource(CTdmSource::NameOf(board.board))) {
            continue;
        }
        database.AddSource(std::make_unique<CTdmSource>(database.GetQueue(), board));
    }
}

}  // namespace tamsor
