#!/usr/bin/env python3
"""Writes seed corpora for the fuzzers from a folder of pcap and pcapng captures.

    fuzz/make_corpora.py CAPTURES OUT

Captures hold other people's traffic, so OUT lies outside the repository. It gets a folder for each
fuzzer: call_building/ and decoding/ hold every frame on its own and runs of consecutive frames, in
the input formats that the comments of those fuzzers describe; media/ holds the RTP streams of the
captures, a run of packets of one source in each file, once for each codec that a call could have
negotiated; capture_file/ holds the start of each capture and the same frames as native capture files.
"""

import hashlib
import os
import struct
import sys

# Link types of capture files.
ETHERNET, RAW, SLL, NULL, LOOP, MTP2, LINUX_LAPD, IPV4, IPV6, SLL2 = 1, 101, 113, 0, 108, 140, 177, 228, 229, 276

# The link byte of the call-building fuzzer: a converted link, or a TDM span with its subtype.
CALL_LINKS = {ETHERNET: 0, SLL: 1, SLL2: 2, RAW: 3, IPV4: 3, IPV6: 3, NULL: 4, LOOP: 4}
TDM_LINK = 5
# The settings bytes of the call-building fuzzer: no port assigned, every call-merge rule.
CALL_SETTINGS = b"\x00\x03"
TDM_Q921, TDM_MTP2 = 0, 1

MAX_RUN = 32  # Frames in one input, as many as the call-building fuzzer reads.
MAX_RUNS = 60  # Of one capture.
MAX_SINGLES = 400  # Single frames of one capture.
CAPTURE_HEAD = 64 * 1024  # Bytes of each capture kept for the capture-file fuzzer.
MAX_FRAME = 0xFFFF


def read_pcap(data):
    magic = data[:4]
    if magic in (b"\xd4\xc3\xb2\xa1", b"\x4d\x3c\xb2\xa1"):
        endian = "<"
    elif magic in (b"\xa1\xb2\xc3\xd4", b"\xa1\xb2\x3c\x4d"):
        endian = ">"
    else:
        return None
    nanoseconds = magic in (b"\x4d\x3c\xb2\xa1", b"\xa1\xb2\x3c\x4d")
    link = struct.unpack(endian + "I", data[20:24])[0] & 0xFFFF
    frames = []
    offset = 24
    while offset + 16 <= len(data):
        seconds, fraction, caught, _ = struct.unpack(endian + "IIII", data[offset : offset + 16])
        offset += 16
        micro = seconds * 1_000_000 + (fraction // 1000 if nanoseconds else fraction)
        frames.append((link, micro, data[offset : offset + caught]))
        offset += caught
    return frames


def read_pcapng(data):
    frames = []
    links = []
    resolutions = []
    endian = "<"
    offset = 0
    while offset + 12 <= len(data):
        kind = struct.unpack(endian + "I", data[offset : offset + 4])[0]
        if kind == 0x0A0D0D0A:
            endian = "<" if data[offset + 8 : offset + 12] == b"\x4d\x3c\x2b\x1a" else ">"
            links, resolutions = [], []
        length = struct.unpack(endian + "I", data[offset + 4 : offset + 8])[0]
        if length < 12:
            break
        body = data[offset + 8 : offset + length - 4]
        if kind == 1:
            links.append(struct.unpack(endian + "H", body[:2])[0])
            resolutions.append(interface_resolution(body[8:], endian))
        elif kind == 6 and len(body) >= 20:
            interface, high, low, caught = struct.unpack(endian + "IIII", body[:16])
            if interface < len(links):
                ticks = high << 32 | low
                micro = ticks * 1_000_000 // resolutions[interface]
                frames.append((links[interface], micro, body[20 : 20 + caught]))
        elif kind == 3 and len(body) >= 4 and links:
            frames.append((links[0], frames[-1][1] if frames else 0, body[4:]))
        offset += length
    return frames


def interface_resolution(options, endian):
    offset = 0
    while offset + 4 <= len(options):
        code, length = struct.unpack(endian + "HH", options[offset : offset + 4])
        if code == 0:
            break
        if code == 9 and length >= 1:
            value = options[offset + 4]
            return 2 ** (value & 0x7F) if value & 0x80 else 10 ** value
        offset += 4 + (length + 3) // 4 * 4
    return 1_000_000


def read_capture(data):
    if data[:4] == b"\x0a\x0d\x0d\x0a":
        return read_pcapng(data)
    return read_pcap(data) or []


def call_frame(link, micro, previous, payload):
    """One frame of the call-building fuzzer, or None for a link that it cannot name."""
    if link in CALL_LINKS:
        link_byte = CALL_LINKS[link]
    elif link == MTP2:
        link_byte = TDM_LINK | TDM_MTP2 << 3
        payload = payload[:-2] if len(payload) >= 2 else payload
    elif link == LINUX_LAPD and len(payload) >= 16:
        span = 1 if payload[0] << 8 | payload[1] == 4 else 0
        link_byte = TDM_LINK | TDM_Q921 << 3 | span << 6
        payload = payload[16:]
    else:
        return None
    gap = 0 if previous is None else max(0, min(0xFFFF, (micro - previous) // 1000))
    payload = payload[:MAX_FRAME]
    return struct.pack(">BHH", link_byte, len(payload), gap) + payload


def decoding_input(frames):
    """The frames as one input of the decoding fuzzer, when they share a link that it takes."""
    link = frames[0][0]
    if any(frame[0] != link for frame in frames):
        return None
    if link == ETHERNET:
        header = 0
    elif link in (RAW, IPV4, IPV6):
        header = 1
    elif link == MTP2:
        header = (TDM_MTP2 + 1) << 5
    elif link == LINUX_LAPD:
        header = (TDM_Q921 + 1) << 5
    else:
        return None
    out = bytearray([header])
    previous = None
    for _, micro, payload in frames:
        if link == MTP2 and len(payload) >= 2:
            payload = payload[:-2]
        elif link == LINUX_LAPD:
            payload = payload[16:]
        payload = payload[:MAX_FRAME]
        gap = 0 if previous is None else max(0, min(0xFF, (micro - previous) // 1_000_000))
        previous = micro
        out += struct.pack(">HB", len(payload), gap) + payload
    return bytes(out)


def native_capture(frames):
    """The frames as a native capture file: version 2, no source names, then frame records."""
    out = bytearray(struct.pack("<II", 2, 0))
    for link, micro, payload in frames:
        seconds, microseconds = divmod(micro, 1_000_000)
        seconds &= 0xFFFFFFFF
        if link == ETHERNET:
            kind, tail = 1, b""
        elif link in (RAW, IPV4, IPV6):
            kind, tail = 0, b""
        elif link in (SLL, NULL, LOOP):
            kind, tail = 0, b""
            payload = payload[16 if link == SLL else 4 :]
        elif link == MTP2:
            kind, tail = 2, struct.pack("<II", 0, TDM_MTP2)
            payload = payload[:-2]
        elif link == LINUX_LAPD:
            kind, tail = 2, struct.pack("<II", 0, TDM_Q921)
            payload = payload[16:]
        else:
            continue
        out += struct.pack("<IIII", kind, len(payload), seconds, microseconds) + payload
        out += struct.pack("<I", 0) + tail
    return bytes(out)


# Text messages, one a file, go out in UDP to the port of their protocol.
MESSAGE_FOLDERS = {"rfc4475": 5060, "messages": 2944}


def udp_frame(payload, port):
    udp = struct.pack(">HHHH", port, port, 8 + len(payload), 0) + payload
    ip = struct.pack(">BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0, bytes([10, 0, 0, 1]),
                     bytes([10, 0, 0, 2]))
    return bytes([2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 8, 0]) + ip + udp


MAX_STREAM = 96  # RTP packets in one media input.
MEDIA_CODECS = 14  # Choices of the media fuzzer's codec.


def udp_payload(link, payload):
    """The UDP payload of an IPv4 frame, or None."""
    offset = {ETHERNET: 14, SLL: 16, RAW: 0, IPV4: 0, NULL: 4, LOOP: 4}.get(link)
    if offset is None:
        return None
    if link == ETHERNET and payload[12:14] == b"\x81\x00":
        offset += 4
    ip = payload[offset:]
    if len(ip) < 28 or ip[0] >> 4 != 4 or ip[9] != 17:
        return None
    return ip[(ip[0] & 15) * 4 + 8 :]


def media_inputs(frames):
    """The first packets of each RTP source, as inputs of the media fuzzer, one for each codec choice."""
    streams = {}
    for link, micro, payload in frames:
        rtp = udp_payload(link, payload)
        if rtp is None or len(rtp) < 12 or rtp[0] >> 6 != 2:
            continue
        kind = rtp[1] & 0x7F
        rtcp = 72 <= kind <= 76
        ssrc = rtp[4:8] if rtcp else rtp[8:12]
        stream = streams.setdefault(ssrc, [])
        if len(stream) < MAX_STREAM:
            stream.append((micro, rtp, rtcp))
    inputs = []
    for stream in streams.values():
        if sum(1 for packet in stream if not packet[2]) < 4:
            continue
        body = b""
        previous = stream[0][0]
        for micro, rtp, rtcp in stream:
            gap = max(0, min(0xFFFF, (micro - previous) // 1000))
            previous = micro
            if rtcp:
                # The sender's SSRC and NTP time, then the report blocks.
                blocks = rtp[28:] if rtp[1] == 200 else rtp[8:]
                report = bytes([rtp[1] == 200]) + rtp[4:8] + (rtp[8:16] if rtp[1] == 200 else bytes(8)) + blocks
                report = report[:255]
                body += struct.pack(">BHIHBB", 1, 0, 0, gap, 0, len(report)) + report
                continue
            sequence, timestamp = struct.unpack(">HI", rtp[2:8])
            header = 12 + 4 * (rtp[0] & 15)
            voice = rtp[header:][:255]
            body += struct.pack(">BHIHBB", 0, sequence, timestamp, gap, rtp[1] & 0x7F, len(voice)) + voice
        inputs.extend(bytes([codec]) + body for codec in range(MEDIA_CODECS))
    return inputs


class Writer:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.count = 0

    def write(self, data):
        if data is None:
            return
        name = hashlib.sha1(data).hexdigest()
        path = os.path.join(self.folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as file:
                file.write(data)
            self.count += 1


def runs(frames):
    """Runs of consecutive frames, spread over the capture when it holds more than MAX_RUNS of them."""
    starts = list(range(0, len(frames), MAX_RUN))
    if len(starts) > MAX_RUNS:
        step = len(starts) / MAX_RUNS
        starts = [starts[int(index * step)] for index in range(MAX_RUNS)]
    return [frames[start : start + MAX_RUN] for start in starts]


def singles(frames):
    """Single frames; of a long capture, one in every few, since RTP packets repeat themselves."""
    if len(frames) <= MAX_SINGLES:
        return frames
    step = len(frames) / MAX_SINGLES
    return [frames[int(index * step)] for index in range(MAX_SINGLES)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    captures, out = sys.argv[1], sys.argv[2]
    calls = Writer(os.path.join(out, "call_building"))
    decoding = Writer(os.path.join(out, "decoding"))
    files = Writer(os.path.join(out, "capture_file"))
    media = Writer(os.path.join(out, "media"))
    for folder, _, names in sorted(os.walk(captures)):
        port = MESSAGE_FOLDERS.get(os.path.basename(folder))
        for name in sorted(names):
            if port is not None:
                with open(os.path.join(folder, name), "rb") as file:
                    frame = udp_frame(file.read()[:1400], port)
                calls.write(CALL_SETTINGS + call_frame(ETHERNET, 0, None, frame))
                decoding.write(decoding_input([(ETHERNET, 0, frame)]))
                continue
            if not name.endswith((".pcap", ".pcapng", ".cap")):
                continue
            with open(os.path.join(folder, name), "rb") as file:
                data = file.read()
            frames = read_capture(data)
            files.write(data[:CAPTURE_HEAD])
            for stream in media_inputs(frames):
                media.write(stream)
            for run in runs(frames):
                body = b""
                previous = None
                for link, micro, payload in run:
                    frame = call_frame(link, micro, previous, payload)
                    if frame is not None:
                        body += frame
                        previous = micro
                if body:
                    calls.write(CALL_SETTINGS + body)
                decoding.write(decoding_input(run))
                files.write(native_capture(run))
            for link, micro, payload in singles(frames):
                frame = call_frame(link, micro, None, payload)
                if frame is not None:
                    calls.write(CALL_SETTINGS + frame)
                decoding.write(decoding_input([(link, micro, payload)]))
    for writer in (calls, decoding, files, media):
        print(f"{writer.folder}: {writer.count} files")


if __name__ == "__main__":
    main()
