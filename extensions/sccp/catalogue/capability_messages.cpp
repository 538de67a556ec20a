// The codecs, ports and resources that a station has.
#include <algorithm>

#include "extensions/sccp/catalogue/catalogue.h"
#include "extensions/sccp/catalogue/media_payloads.h"
#include "extensions/sccp/catalogue/rules.h"
#include "extensions/sccp/wire/layout_walker.h"

// clang-format off
namespace tamsor::sccp {
namespace {

// The payload field is passed in because Capabilities Response names its values from a table,
// while Update Capabilities shows the plain number under another label. The Switch reads
// Slot::PayloadType, so this field has to stay ahead of it.
LayoutNode MediaCapability(const CSccpField& payload, std::string_view bitRateName) {
    // Both branches fill eight bytes, either a bit rate of 4 with 4 skipped or eight single bytes.
    // With the two leading fields the group is therefore 16 bytes for any codec.
    return Group("Media Capability Structure", 16, {
        payload.Into(Slot::PayloadType),
        U32("Max Frames Per Packet"),
        Switch(Slot::PayloadType, {
            {{kPayloadG7231}, {U32(bitRateName).Named(ValueTable::G723BitRate), Skip(4)}},
        }, {Repeat(8, {U8("Future Use")})}),
    });
}

// The group's width does not count the codec's own structure.
LayoutNode VideoCapability() {
    // Three leading fields make 12 bytes and a level preference of six fields makes 24, so a count
    // of 2 gives 12 + 2 * 24 = 60. The eight bytes of an H.261, H.263 or Vieo structure come on
    // top of that. Other payload types have no branch here.
    return Group("Station Video Capability", Width(12, 24, Slot::Count), {
        U32("Payload Capability").Named(ValueTable::MediaPayload401).Into(Slot::PayloadType),
        U32("Video Capability Direction").Named(ValueTable::MediaDirection),
        U32("Level Preference Count").Into(Slot::Count),
        Repeat(Slot::Count, {
            Group("Level Preference", 24, {
                U32("Transmit Preference"),
                U32("Format"),
                U32("Max Bit Rate"),
                U32("Min Bit Rate"),
                U32("MPI"),
                U32("Service Number"),
            }),
        }),
        Switch(Slot::PayloadType, {
            {{kPayloadH261}, {
                Group("Station H261 Video Capability", 8, {
                    U32("Temporal Spatial Trade Off Capability"),
                    U32("Still Image Transmission"),
                }),
            }},
            {{kPayloadH263}, {
                Group("Station H263 Video Capability", 8, {
                    U32("h263_capability_bitfield"),
                    U32("Additional MemAnnexW Future Use"),
                }),
            }},
            {{kPayloadVieo}, {
                Group("Station Vieo Video Capability", 8, {
                    U32("Model Number"),
                    U32("Band Width"),
                }),
            }},
        }),
    });
}

LayoutNode ServiceResource() {
    // Five fixed fields of 4 bytes, and 4 more for each layout: a count of 3 gives 32. The count
    // stays in Slot::Count afterwards, where WalkConferenceResource picks it up.
    return Group("Service Resource", Width(20, 4, Slot::Count), {
        U32("Lay Count").Into(Slot::Count),
        Repeat(Slot::Count, {U32("Layouts").Named(ValueTable::VideoLayout)}),
        U32("Service Num"),
        U32("Max Stream"),
        U32("Max Conference"),
        U32("Active Conference On Registration"),
    });
}

// The group's width is a sum over its entries. One entry is there even at a count of 0, but is not counted.
void WalkConferenceResource(LayoutWalker& walker) {
    // The layouts are static, so they are built at the first call and reused by later ones.
    static const Layout counts = {
        U32("Active Stream On Registration"),
        U32("Max Bw"),
        U32("Service Resource Count").Into(Slot::Count),
    };
    static const Layout resource = {ServiceResource()};

    // The width is known only once the entries have been read, so the group is opened without one
    // and gets it at EndGroup.
    const std::size_t group = walker.BeginGroup("Conf Resource");
    walker.Walk(counts);
    // Copied now, because a service resource writes its own layout count to the same slot.
    const std::uint32_t resources = walker.GetCaptures().Get(Slot::Count);
    std::uint32_t layouts = 0;
    walker.RepeatSteps(std::max(resources, 1U), [&] {
        walker.Walk(resource);
        // Has to be read right after the entry, before the next one overwrites the slot.
        layouts += walker.GetCaptures().Get(Slot::Count);
    });
    // Two entries with 3 and 1 layouts give 12 + 40 + 16 = 68, where 12 covers the three leading
    // fields. With a count of 0 the width is 12, although one entry has been walked and its
    // layouts added to the sum.
    const std::uint32_t width = 12 + (resources == 0 ? 0 : 20 * resources + 4 * layouts);
    walker.EndGroup(group, {width, width});
}

}  // namespace

// All five types carry the registration role, so a call's Match turns them away, while
// CRegisterAssociation looks for messages of one role on a connection.
std::vector<MessageType> CapabilityMessages() {
    // Update Capabilities has its audio, video and data counts at the head, well before the lists
    // they govern. Each has its own slot, because the structures in between reuse Slot::Count and
    // would overwrite it. The audio and video lists are walked at least once even at a count of 0;
    // the data list is not. A new nested list may use Slot::Count only if nothing after it still
    // needs the earlier value.
    return {
        {
            .id = 0x0010,
            .className = "CSccpStationCapabilitiesResponse",
            .name = "SCCP->Station Capabilities Response",
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Cap Count").Into(Slot::Count),
                Repeat(Slot::Count, {
                    MediaCapability(U32("Payload Type").Named(ValueTable::MediaPayload401), "G723 BitRate"),
                }),
            },
        },
        {
            .id = 0x0011,
            .className = "CSccpStationMediaPortList",
            .name = "SCCP->Station Media Port List",
            .versions = Versions::Only303,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Port Count").Into(Slot::Count),
                Repeat(Slot::Count, {U32("RTP Media Port")}),
            },
        },
        {
            .id = 0x002C,
            .className = "CSccpStationMediaResourceNotification",
            .name = "SCCP->Station Media Resource Notification",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Device Type").Named(ValueTable::DeviceType401).Into(Field::DeviceType),
                U32("Number Of In Service Streams"),
                U32("Max Streams Per Conference"),
                U32("Number Of Out Of Service Streams"),
            },
        },
        {
            .id = 0x0030,
            .className = "CSccpStationUpdateCapabilities",
            .name = "SCCP->Station Update Capabilities",
            .versions = Versions::Only401,
            .direction = Direction::FromStation,
            .role = Role<AssociationRole::Registration>,
            .layout = {
                U32("Audio Cap Count").Into(Slot::AudioCount),
                U32("Video Cap Count").Into(Slot::VideoCount),
                U32("Data Cap Count").Into(Slot::DataCount),
                U32("RTP PayLoad Format").Named(ValueTable::VideoPayloadFormat),
                U32("Custom Picture Format Count").Into(Slot::Count),
                Repeat(Slot::Count, {
                    Group("Station Custom Picture Format", 20, {
                        U32("Picture Width"),
                        U32("Picture Height"),
                        U32("Pixel Aspect Ratio"),
                        U32("Clock Conversion Code"),
                        U32("Clock Divisor"),
                    }),
                }),
                WalkConferenceResource,
                Repeat(Slot::AudioCount, {
                    MediaCapability(U32("PayLoad Capability"), "g723 Bit Rate"),
                }).AtLeastOnce(),
                Repeat(Slot::VideoCount, {VideoCapability()}).AtLeastOnce(),
                Repeat(Slot::DataCount, {
                    Group("Station Data Application Capability", 16, {
                        U32("Payload Capability").Named(ValueTable::MediaPayload401),
                        U32("Data Capability Direction").Named(ValueTable::MediaDirection),
                        U32("Protocol Dependent Data"),
                        U32("Max Bit Rate"),
                    }),
                }),
            },
        },
        {
            .id = 0x009B,
            .className = "CSccpStationCapabilitiesRequest",
            .name = "SCCP->Station Capabilities Request",
            .direction = Direction::ToStation,
            .role = Role<AssociationRole::Registration>,
        },
    };
}

}  // namespace tamsor::sccp
