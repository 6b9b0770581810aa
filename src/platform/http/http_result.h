// HttpResult: how a request ended, in the four kinds the app tells apart, or that it has not ended.
// ConnectionError: no usable answer (cannot resolve, connect, time-out, missing local file).
// ProtocolError: the server answered with an error status (400 or above).
// DataProcessingError: an answer arrived but its body could not be taken in (decoding, storing).
#pragma once

namespace platform {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

}  // namespace platform
