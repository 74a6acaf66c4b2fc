#pragma once

#include "core/wake_name.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class KitBrandProviding;

/// The product's names and identifiers, chosen once per process and read by every layer.
struct KitBrand {
    struct Pronouns {
        std::string subject;
        std::string object;
        std::string possessive;
        std::string reflexive;
        std::string subjectIs;

        /// `subject` with its first character upper-cased ("They").
        std::string Subject() const;

        bool operator==(const Pronouns&) const = default;

        static const Pronouns he;
        static const Pronouns she;
        static const Pronouns it;
        static const Pronouns they;
    };

    std::string name;
    Pronouns pronouns;
    std::string owner;
    Pronouns ownerPronouns;
    std::string id;
    std::string appGroup;
    std::string keychainService;
    std::optional<std::string> keychainGroup;
    std::string supportFolder;
    WakeName wake;
    std::vector<std::string> vocabulary;
    std::string voiceAssistantMessage;
    std::string ownerSpeaker;

    /// `owner` with its first character upper-cased ("The owner").
    std::string Owner() const;

    bool operator==(const KitBrand&) const = default;

    /// The built-in brand, built once on first use.
    static const KitBrand& tandro();

    /// The brand in force for the life of the process: the application's provider's brand when the program
    /// defines one (see `kitBrandProvider`), otherwise the built-in brand. Chosen on the first read.
    static const KitBrand& current();

    /// Chooses a brand once, from the provider a lookup finds, and keeps it. `current` is one of these over
    /// the program's provider hook; tests make their own.
    class InForce;
};

/// What the application implements to put its own brand in force.
class KitBrandProviding {
public:
    virtual ~KitBrandProviding() = default;
    virtual KitBrand kitBrand() const = 0;
};

class KitBrand::InForce {
public:
    using Lookup = std::function<const KitBrandProviding*()>;
    explicit InForce(Lookup lookup);
    const KitBrand& get();

private:
    Lookup lookup_;
    std::once_flag once_;
    std::optional<KitBrand> brand_;
};

/// The provider hook. The core kit declares it weak: a program without a definition runs on the built-in
/// brand. The application defines it with TANDRO_KIT_BRAND_PROVIDER in an object file the program links for
/// other reasons (next to main, say), since a weak reference never pulls a member out of a static library.
const KitBrandProviding* kitBrandProvider();

} // namespace tandro

#define TANDRO_KIT_BRAND_PROVIDER(ProviderType)                                                              \
    const ::tandro::KitBrandProviding* ::tandro::kitBrandProvider() {                                        \
        static const ProviderType provider;                                                                  \
        return &provider;                                                                                    \
    }
