/*
 * Pins the assistant rows of the contract registry from three sides: the coder types bound to
 * them, the flags and methods of their typed endpoints, and the bytes their coders read and write.
 * The table test looks rows up by name through entry, reads coder names through nameOf and
 * compares the info with Contract::row. Type relations are settled by static_assert at compile
 * time, and wire behaviour is checked by feeding literal JSON to the coders of a few rows.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tandro {
namespace {

const Contract::Entry& entry(std::string_view name) {
    // Each call to endpoints() has to hand out the same long-lived container: this iterator is
    // compared with end() from a second call, and the returned reference outlives both.
    const auto found = Contract::endpoints().find(name);
    if (found == Contract::endpoints().end()) {
        throw std::out_of_range(std::string(name));
    }
    return found->second;
}

// An absent coder becomes "-", the mark the expected table uses, so absence is compared like a
// type name.
std::string nameOf(const std::optional<Contract::Coder>& coder) {
    return coder ? coder->typeName : "-";
}

TEST(ContractAssistant, EveryRowWithItsTypesIsEntered) {
    struct Row {
        std::string_view name, body, query, response;
    };
    // Row is spelled out on the entries because a range-for can't deduce an element type from bare
    // inner braces.
    for (const Row& row : {
             Row{"assistantStatus", "-", "-", "AssistantStatusResponse"},
             Row{"assistantAsk", "AssistantAskBody", "-", "AssistantAskResponse"},
             Row{"assistantConversations", "-", "-", "AssistantConversationsResponse"},
             Row{"assistantConversation", "-", "-", "AssistantConversationResponse"},
             Row{"assistantApprove", "AssistantApproveBody", "-", "AssistantApproveResponse"},
             Row{"assistantDeny", "AssistantDenyBody", "-", "AssistantDenyResponse"},
             Row{"assistantUndo", "AssistantUndoBody", "-", "AssistantUndoResponse"},
             Row{"assistantWebLink", "AssistantWebLinkBody", "-", "AssistantWebLinkResponse"},
             Row{"assistantFeed", "-", "AssistantFeedQuery", "AssistantFeedResponse"},
             Row{"assistantMe", "-", "-", "AssistantMeResponse"},
             Row{"assistantMeSave", "AssistantMeSaveBody", "-", "AssistantMeSaveResponse"},
             // The file is the raw request body, and the download's answer is raw bytes.
             Row{"assistantAttachmentUpload", "-", "AssistantAttachmentUploadQuery",
                 "AssistantAttachmentUploadResponse"},
             Row{"assistantAttachment", "-", "AssistantAttachmentQuery", "-"},
             Row{"assistantReport", "AssistantReportBody", "-", "AssistantReportResponse"},
             Row{"assistantBriefing", "-", "-", "AssistantBriefingResponse"},
             Row{"assistantConsent", "-", "-", "AssistantConsentResponse"},
             Row{"assistantConsentSave", "AssistantConsentSaveBody", "-", "AssistantConsentSaveResponse"},
             Row{"assistantAskStream", "AssistantAskStreamBody", "-", "AssistantAskStreamEvent"},
             Row{"assistantStream", "-", "AssistantStreamQuery", "AssistantStreamEvent"},
             Row{"assistantStop", "AssistantStopBody", "-", "AssistantStopResponse"},
             Row{"assistantPending", "-", "-", "AssistantPendingResponse"},
             Row{"assistantMemory", "-", "-", "AssistantMemoryResponse"},
             Row{"assistantMemoryForget", "-", "-", "AssistantMemoryForgetResponse"},
         }) {
        // A missing row ends the test here, before entry can throw; the EXPECT lines below let the
        // loop go on and collect several mismatches in one run.
        ASSERT_TRUE(Contract::endpoints().contains(row.name)) << row.name;
        const Contract::Entry& bound = entry(row.name);
        EXPECT_EQ(bound.info, Contract::row(row.name)->info) << row.name;
        EXPECT_EQ(nameOf(bound.body), row.body) << row.name;
        EXPECT_EQ(nameOf(bound.query), row.query) << row.name;
        EXPECT_EQ(nameOf(bound.response), row.response) << row.name;
    }
}

TEST(ContractAssistant, TypedEndpointsAreTheirRows) {
    static_assert(std::is_same_v<API::AssistantAttachment::Response, std::string>);
    static_assert(std::is_same_v<API::AssistantAttachmentUpload::Body, NoBody>);
    static_assert(std::is_same_v<API::AssistantAskStream::Response, AssistantAskStreamEvent>);
    // These must be distinct types, not aliases, or the any_cast to AssistantStreamEvent in the
    // next test would no longer give null.
    static_assert(!std::is_same_v<AssistantAskStreamEvent, AssistantStreamEvent>);
    static_assert(!std::is_same_v<AssistantAskBody, AssistantAskStreamBody>);
    EXPECT_TRUE(API::AssistantAskStream::info.stream);
    EXPECT_TRUE(API::AssistantAskStream::info.idempotent);
    EXPECT_TRUE(API::AssistantStream::info.stream);
    EXPECT_FALSE(API::AssistantStream::info.idempotent);
    EXPECT_TRUE(API::AssistantAttachmentUpload::info.upload);
    EXPECT_TRUE(API::AssistantAttachment::info.download);
    EXPECT_EQ(API::AssistantMeSave::info.method, EndpointInfo::Method::put);
    EXPECT_EQ(API::AssistantMemoryForget::info.method, EndpointInfo::Method::delete_);
    EXPECT_EQ(API::AssistantApprove::info.pathParameters.size(), 1U);
}

TEST(ContractAssistant, CodersReadAndWriteTheWireValues) {
    // The std::any has to stay alive while done is used, since the pointer form of any_cast points
    // into it and gives null on any other stored type.
    const std::any event = entry("assistantAskStream")
                               .response->decode(R"({"event":"done","data":{"turnId":"t","replyId":"m"}})");
    const auto* done = std::any_cast<AssistantAskStreamEvent>(&event);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->is<AssistantAskStreamEvent::Done>());
    EXPECT_EQ(std::any_cast<AssistantStreamEvent>(&event), nullptr);

    // The string "x" is accepted as the data of a reset event but not kept: it comes out as an
    // empty object, and the keys are put in alphabetical order.
    EXPECT_EQ(entry("assistantStream").response->roundTrip(R"({"event":"reset","data":"x"})"),
              R"({"data":{},"event":"reset"})");
    EXPECT_EQ(entry("assistantDeny").body->roundTrip("null"), "{}");
    // The input has no acceptedAt or acceptedVersion, and the response coder writes both as null;
    // keys are sorted inside nested objects too.
    EXPECT_EQ(
        entry("assistantConsent")
            .response->roundTrip(
                R"({"consent":{"version":"1","accepted":false},"disclosure":{"title":"t","lead":"l","providers":[],)"
                R"("points":[],"revoke":"r","privacyUrl":"p","accept":"a","decline":"d"}})"),
        R"({"consent":{"accepted":false,"acceptedAt":null,"acceptedVersion":null,"version":"1"},)"
        R"("disclosure":{"accept":"a","decline":"d","lead":"l","points":[],"privacyUrl":"p","providers":[],)"
        R"("revoke":"r","title":"t"}})");
}

} // namespace
} // namespace tandro
