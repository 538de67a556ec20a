// Names of the values that describe media channels and conferences.
#pragma once

#include "extensions/sccp/wire/value_tables.h"

namespace tamsor::sccp {

// The codes are powers of two, but the lookup matches the whole value and does not split it into
// bits: 8 gives "File Transfer", while 3, the sum of Chat and White Board, gives nothing.
inline constexpr ValueName kSessionTypeNames[] = {
    {1, "Chat"}, {2, "White Board"}, {4, "Application Sharing"}, {8, "File Transfer"}, {16, "Video"},
};

inline constexpr ValueName kSilenceSuppressionNames[] = {
    {0, "Media Silence Supression Off"},
    {1, "Media Silence Supression On"},
};

inline constexpr ValueName kEncryptionAlgorithmNames[] = {
    {0, "No Encryption"},
    {1, "AES 128 COUNTER"},
};

// The value is a number for the rate and not the rate itself; 0 has no name.
inline constexpr ValueName kG723BitRateNames[] = {
    {1, "Media G723BRate 5_3"},
    {2, "Media G723BRate 6_4"},
};

inline constexpr ValueName kSilenceNames[] = {
    {0, "Media Silence Off"},
    {1, "Media Silence On"},
};

// Zero is the good outcome, as in the other status and result tables of this header.
inline constexpr ValueName kOpenChannelStatusNames[] = {
    {0, "orcOk"},
    {1, "orcError"},
};

inline constexpr ValueName kEchoCancellationNames[] = {
    {0, "Media Echo Cancellation Off"},
    {1, "Media Echo Cancellation On"},
};

// These codes are not RTP payload types: G.711 u-law at 64k is 4 here, while its static type in
// RTP is 0. A payload type taken from an RTP header must therefore not be looked up in this table.
inline constexpr ValueName kMediaPayload303Names[] = {
    {1, "Media Payload NonStandard"},
    {2, "Media Payload G711Alaw64k"},
    {3, "Media Payload G711Alaw56k"},
    {4, "Media Payload G711Ulaw64k"},
    {5, "Media Payload G711Ulaw56k"},
    {6, "Media Payload G722 64k"},
    {7, "Media Payload G722 56k"},
    {8, "Media Payload G722 48k"},
    {9, "Media Payload G7231"},
    {10, "Media Payload G728"},
    {11, "Media Payload G729"},
    {12, "Media Payload G729 AnnexA"},
    {13, "Media Payload Is11172 AudioCap"},
    {14, "Media Payload Is13818 AudioCap"},
    {15, "Media Payload G729 AnnexB"},
    {32, "Media Payload Data64"},
    {33, "Media Payload Data56"},
    {80, "Media Payload GSM"},
    {81, "Media Payload Active Voice"},
    {82, "Media Payload G726 32K"},
    {83, "Media Payload G726 24K"},
    {84, "Media Payload G726 16K"},
};

// Holds the 303 codes and adds others, such as 16, 25 and 257. Codes 12 and 15 are spaced
// differently in the two tables, "G729AnnexA" against "G729 AnnexA", so their texts do not compare
// equal. Code 257 needs more than a byte: cut to eight bits it would be 1 and read as the
// non-standard payload.
inline constexpr ValueName kMediaPayload401Names[] = {
    {1, "Media Payload NonStandard"},
    {2, "Media Payload G711Alaw64k"},
    {3, "Media Payload G711Alaw56k"},
    {4, "Media Payload G711Ulaw64k"},
    {5, "Media Payload G711Ulaw56k"},
    {6, "Media Payload G722 64k"},
    {7, "Media Payload G722 56k"},
    {8, "Media Payload G722 48k"},
    {9, "Media Payload G7231"},
    {10, "Media Payload G728"},
    {11, "Media Payload G729"},
    {12, "Media Payload G729AnnexA"},
    {13, "Media Payload Is11172 AudioCap"},
    {14, "Media Payload Is13818 AudioCap"},
    {15, "Media Payload G729AnnexB"},
    {16, "Media Payload G729AnnexAwAnnexB"},
    {18, "Media Payload GSM Full Rate"},
    {19, "Media Payload GSM Half Rate"},
    {20, "Media Payload GSM Enhanced Full Rate"},
    {25, "Media Payload Wide Band 256k"},
    {32, "Media Payload Data64"},
    {33, "Media Payload Data56"},
    {80, "Media Payload GSM"},
    {81, "Media Payload Active Voice"},
    {82, "Media Payload G726 32K"},
    {83, "Media Payload G726 24K"},
    {84, "Media Payload G726 16K"},
    {100, "Media Payload H261"},
    {101, "Media Payload H263"},
    {102, "Media Payload Vieo"},
    {105, "Media Payload T120"},
    {106, "Media Payload H224"},
    {107, "Media Payload Max"},
    {257, "Media Payload RFC2833 DynPayload"},
};

inline constexpr ValueName kMulticastStatusNames[] = {
    {0, "mmrOk"},
    {1, "mmrError"},
};

// The conference operations number their results differently: a missing conference is 2 here but 1
// for delete, and a system error is 4 here, 3 for create, 2 for delete and 6 for modify. A result
// must be looked up in the table of its own operation.
inline constexpr ValueName kAddParticipantResultNames[] = {
    {0, "Ok"},
    {1, "Resource Not Available"},
    {2, "Conference Not Exist"},
    {3, "Duplicate CallReference"},
    {4, "System Error"},
};

inline constexpr ValueName kConferenceResultNames[] = {
    {0, "Ok"},
    {1, "Conference Not Exist"},
};

inline constexpr ValueName kResourceTypeNames[] = {
    {0, "Conference"},
    {1, "IVR"},
};

inline constexpr ValueName kCreateConferenceResultNames[] = {
    {0, "Ok"},
    {1, "Resource Not Available"},
    {2, "Conference Already Exist"},
    {3, "System Error"},
};

inline constexpr ValueName kDeleteConferenceResultNames[] = {
    {0, "Ok"},
    {1, "Conference Not Exist"},
    {2, "System Error"},
};

inline constexpr ValueName kModifyConferenceResultNames[] = {
    {0, "Ok"},
    {1, "Resource Not Available"},
    {2, "Conference Not Exist"},
    {3, "Invalid Parameter"},
    {4, "More Active Calls Than Reserved"},
    {5, "Invalid Resource Type"},
    {6, "System Error"},
};

// Zero is a command in its own right, so a field of zeros reads as a picture freeze.
inline constexpr ValueName kMiscellaneousCommandNames[] = {
    {0, "Video Freeze Picture"},
    {1, "Video Fast Update Picture"},
    {2, "Video Fast Update GOB"},
    {3, "Video Fast Update MB"},
    {4, "Lost Picture"},
    {5, "Lost Partial Picture"},
    {6, "Recovery Reference Picture"},
    {7, "Temporal Spatial TradeOff"},
};

inline constexpr ValueName kVideoLayoutNames[] = {
    {0, "No Layout"},
    {1, "One By One"},
    {2, "One By Two"},
    {3, "Two By Two"},
    {4, "Two By Two 3 Alt1"},
    {5, "Two By Two 3 Alt2"},
    {6, "Three By Three"},
    {7, "Three By Three 6 Alt1"},
    {8, "Three By Three 6 Alt2"},
    {9, "Three By Three 4 Alt1"},
    {10, "Three By Three 4 Alt2"},
};

// Code 3 covers what 1 and 2 name apart, yet it needs a row of its own, since the lookup does not
// join names. A value of 0 has none.
inline constexpr ValueName kMediaDirectionNames[] = {
    {1, "Station Receive Only"},
    {2, "Station Transmit Only"},
    {3, "Station Receive Transmit"},
};

// Zero has a row, so its lookup gives "RTP Null" and does not come back empty.
inline constexpr ValueName kVideoPayloadFormatNames[] = {
    {0, "RTP Null"},
    {1, "RTP Alternative 261"},
    {2, "RTP RFC 2190"},
    {3, "RTP RFC 2429"},
};

}  // namespace tamsor::sccp
