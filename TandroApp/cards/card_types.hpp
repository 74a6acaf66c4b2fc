#pragma once

#include "platform/card_terminal/card_values.hpp"
#include "platform/card_terminal/terminal_sdk.hpp"

// The card-reader values and the kit seam, under the application's own names.
namespace tandro {

using platform::CardResult;
using platform::ConnectionTokenProvider;
using platform::FoundReader;
using platform::InPersonRefund;
using platform::MobileReaderState;
using platform::ReaderChoice;
using platform::ReaderEvents;
using platform::ReaderFailure;
using platform::ReaderInfo;
using platform::ReaderOutcome;
using platform::ReaderSDKError;
using platform::RefundResult;
using platform::TapToPayState;
using platform::TerminalSDK;
using platform::TerminalSDKFactory;

} // namespace tandro
