/*
 * Reads a stored file within a size limit, decodes it and encodes the result again, so the printed
 * line shows what the decoder made of the file. Unreadable files and refused contents end alike,
 * with a reason on the error stream and the same status.
 */
#include "storedforms/StoredFormCommands.h"

#include <ostream>
#include <string>

#include "engine/CampaignCoding.h"
#include "engine/DecodingError.h"
#include "engine/FlightReplay.h"
#include "engine/KeyBindings.h"
#include "engine/LeaderboardStore.h"
#include "engine/StoredJson.h"
#include "platform/system/AtomicFile.h"

namespace skerryvale::tools {

// The match is exact, case included. An empty result lets the caller go on and read the word as an
// ordinary option.
std::optional<StoredForm> storedFormNamed(std::string_view name) {
    if (name == "campaign") return StoredForm::campaign;
    if (name == "replay") return StoredForm::replay;
    if (name == "bindings") return StoredForm::bindings;
    if (name == "leaderboard") return StoredForm::leaderboard;
    return std::nullopt;
}

int printStoredForm(StoredForm form, const std::filesystem::path& file, std::ostream& out,
                    std::ostream& err) {
    // Replays have their own size limit; the other three forms share the one for JSON documents.
    const std::size_t limit =
        form == StoredForm::replay ? FlightReplay::kMaxFileBytes : storedjson::kMaxDocumentBytes;
    const platform::FileContents contents = platform::readFileBounded(file, limit);
    // Each status but ok returns here, so the decoders below get only the bytes of a successful
    // read.
    switch (contents.status) {
        case platform::ReadStatus::ok:
            break;
        case platform::ReadStatus::missing:
            err << file.string() << ": no such file\n";
            return kRejectedFileStatus;
        case platform::ReadStatus::tooLarge:
            err << file.string() << ": The data is too large\n";
            return kRejectedFileStatus;
        case platform::ReadStatus::failed:
            err << file.string() << ": cannot be read\n";
            return kRejectedFileStatus;
    }
    try {
        // The text is built in full before anything is printed, so a file that fails in decoding
        // or encoding leaves `out` untouched.
        std::string written;
        switch (form) {
            case StoredForm::campaign:
                written = encodeCampaign(decodeCampaign(contents.bytes));
                break;
            case StoredForm::replay:
                written = encodeReplay(decodeReplay(contents.bytes));
                break;
            case StoredForm::bindings:
                written = KeyBindings::decode(contents.bytes).encode();
                break;
            case StoredForm::leaderboard:
                written = encodeLeaderboard(decodeLeaderboard(contents.bytes));
                break;
        }
        out << written << '\n';
        return 0;
    } catch (const DecodingError& e) {
        err << e.what() << '\n';
    } catch (const EncodingError& e) {
        err << e.what() << '\n';
    }
    // Reached only from the two handlers above.
    return kRejectedFileStatus;
}

}  // namespace skerryvale::tools
