/*
 * Rebuilds frames from a stream that arrives in pieces of any size. The caller repeats
 * writePointer, wanted and commit while the state moves from header to body to complete. The first
 * writePointer or commit after completion starts over and releases the body, so a finished body
 * must be used before then.
 */
#include "net/NetFrameReader.h"

#include <algorithm>

#include "base/Log.h"
#include "net/LocalNetEvent.h"

uint8_t* NetFrameReader::writePointer()
{
    if (_complete) reset();
    if (!_inBody) return _head + _headerReceived;
    if (!_keep) return _discard;
    return reinterpret_cast<uint8_t*>(_body.data()) + _bodyReceived;
}

size_t NetFrameReader::wanted() const
{
    // This method is const and cannot reset, so after a finished frame it already answers for the
    // header that the next writePointer starts.
    if (_complete || !_inBody) return _complete ? NetFrameHeader::kSize : NetFrameHeader::kSize - _headerReceived;
    size_t left = _bodyExpected - _bodyReceived;
    // A dropped body of 20000 bytes is read as 8192, 8192 and 3616, each piece overwriting the
    // last.
    return _keep ? left : std::min(left, sizeof(_discard));
}

void NetFrameReader::startBody()
{
    _inBody = true;
    _bodyExpected = static_cast<size_t>(_header.bodyLength);
    _bodyReceived = 0;
    const char* why = nullptr;
    if (_header.msgId < 1 || _header.msgId > NetFrameHeader::kMaxMsgId)
        why = "id out of range";
    else if (isLocalNetEventId(_header.msgId))
        why = "id is a local event";
    else if (_header.reserved != 0)
        why = "reserved field not 0";
    else if (_header.bodyLength > NetFrameHeader::kMaxBodyLength)
        why = "body longer than 4 MiB";
    _keep = why == nullptr;
    if (why) {
        cocos2d::log("frame %d (%d bytes) dropped: %s", _header.msgId, _header.bodyLength, why);
        return;
    }
    _body.clear();
    if (_body.reserve(_bodyExpected + 1) != 0) {
        // Out of memory: read the body away so the stream stays in step.
        cocos2d::log("frame %d (%d bytes) dropped: no memory for its body", _header.msgId, _header.bodyLength);
        _keep = false;
    }
}

NetFrameReader::Result NetFrameReader::commit(size_t n)
{
    if (_complete) reset();
    if (n == 0) return kNeedMore;
    if (!_inBody) {
        _headerReceived += std::min(n, NetFrameHeader::kSize - _headerReceived);
        if (_headerReceived < NetFrameHeader::kSize) return kNeedMore;
        // Cleared here because a frame with an empty body returns without reset, and the next
        // header must start at the front of _head.
        _headerReceived = 0;
        _header = NetFrameHeader::decode(_head);
        // A negative length does not tell how many bytes to skip, so the start of the next header
        // cannot be found.
        if (_header.bodyLength < 0) {
            cocos2d::log("frame %d has a negative body length %d: closing the connection", _header.msgId,
                _header.bodyLength);
            return kBroken;
        }
        if (_header.bodyLength == 0) {
            cocos2d::log("frame %d with an empty body skipped", _header.msgId);
            return kNeedMore;
        }
        startBody();
        return kNeedMore;
    }
    // The clamp keeps the count within the expected length even if n is too large.
    _bodyReceived += std::min(n, _bodyExpected - _bodyReceived);
    if (_keep) _body.setLength(_bodyReceived);
    if (_bodyReceived < _bodyExpected) return kNeedMore;
    _complete = true;
    return kFrameComplete;
}

void NetFrameReader::reset()
{
    _headerReceived = 0;
    _inBody = false;
    _keep = false;
    _complete = false;
    _bodyExpected = 0;
    _bodyReceived = 0;
    _body.free();
}
