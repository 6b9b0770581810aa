/*
 * Each getter reads straight from the state shared with the client, so answers change as the
 * client runs transfers and stay readable after the client is gone.
 */
#include "platform/http/http_request.h"

#include <utility>

#include "platform/http/http_transfer.h"

namespace platform {

HttpRequest::HttpRequest(std::shared_ptr<detail::HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

HttpRequest::~HttpRequest() {
    // This only sets a flag: the client still owns the curl handle, and drops the transfer at its
    // next step.
    if (transfer_->result == HttpResult::InProgress) transfer_->abandoned = true;
}

bool HttpRequest::IsDone() const {
    return transfer_->result != HttpResult::InProgress;
}
float HttpRequest::Progress() const {
    return transfer_->progress;
}
HttpResult HttpRequest::Result() const {
    return transfer_->result;
}
std::string HttpRequest::Error() const {
    return transfer_->error;
}
long HttpRequest::ResponseCode() const {
    return transfer_->responseCode;
}
const std::vector<std::uint8_t>& HttpRequest::Body() const {
    return transfer_->body;
}
const std::string& HttpRequest::Url() const {
    return transfer_->url;
}

}  // namespace platform
