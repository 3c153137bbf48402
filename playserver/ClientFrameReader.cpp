/*
 * Decodes one frame at a time from a growing buffer; the caller repeats the call until it returns
 * something other than kFrame.
 */
#include "ClientFrameReader.h"

#include <cstdint>

ClientFrameReader::Result ClientFrameReader::next(const std::string& in, size_t* offset, int maxBodyBytes,
                                                  NetFrameHeader* header, const char** body, const char** why)
{
    // *offset must not exceed in.size(), or the unsigned difference wraps round.
    if (in.size() - *offset < NetFrameHeader::kSize) return kNeedMore;
    const NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(in.data() + *offset));
    if (h.msgId < 1 || h.msgId > NetFrameHeader::kMaxMsgId) {
        *why = "message id out of range";
        return kRefused;
    }
    if (h.reserved != 0) {
        *why = "reserved header word not 0";
        return kRefused;
    }
    if (h.bodyLength < 0 || h.bodyLength > maxBodyBytes) {
        *why = "body length out of bounds";
        return kRefused;
    }
    // The length is known to be non-negative here, so the cast is exact. A body of 5 needs 17
    // bytes; with 16, *offset stays put.
    if (in.size() - *offset - NetFrameHeader::kSize < static_cast<size_t>(h.bodyLength)) return kNeedMore;
    *header = h;
    *body = in.data() + *offset + NetFrameHeader::kSize;
    *offset += NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
    return kFrame;
}
