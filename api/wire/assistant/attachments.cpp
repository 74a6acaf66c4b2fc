/*
 * Compiles the JSON codecs of the upload's query and answer and the download's query.
 */
#include "api/wire/assistant/attachments.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantAttachmentUploadQuery)
TANDRO_JSON_CODEC(tandro::AssistantAttachmentUploadResponse)
TANDRO_JSON_CODEC(tandro::AssistantAttachmentQuery)
