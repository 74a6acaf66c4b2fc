#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// A file type as the original platform's uniform type identifiers name them ("public.jpeg"), held here as
/// the MIME type it stands for, which is what this desktop knows types by.
struct UniformType {
    std::string mimeType;

    bool conformsToImage() const { return mimeType.starts_with("image/"); }
    /// The usual file-name extension ("jpg"), none when this desktop knows none.
    std::optional<std::string> preferredExtension() const;
    bool operator==(const UniformType&) const = default;

    /// A type identifier this desktop knows (the common picture, film, sound and document types).
    static std::optional<UniformType> fromIdentifier(std::string_view identifier);
    /// A well-formed "type/subtype", lower-cased.
    static std::optional<UniformType> fromMIMEType(std::string_view mimeType);
    /// A registered file-name extension, matched without regard to case.
    static std::optional<UniformType> fromExtension(std::string_view extension);
};

} // namespace tandro::platform
