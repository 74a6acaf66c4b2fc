#include "device/bridges/contacts_bridge.hpp"

#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/device_data_error.hpp"
#include "device/messages/message_text.hpp"
#include "device/messages/messages_query.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <set>

namespace tandro::device {

namespace {

std::string digits(const std::string& text) {
    std::string out;
    for (const auto& digit : scalarsIn(text, U_GC_N_MASK))
        out += digit;
    return out;
}

/// The last ten of the digits (all of them when fewer), counted in characters.
std::string lastTen(const std::string& text) {
    const auto each = scalarsIn(text, U_GC_N_MASK);
    std::string out;
    for (std::size_t i = each.size() > 10 ? each.size() - 10 : 0; i < each.size(); ++i)
        out += each[i];
    return out;
}

std::size_t count(const std::string& text) {
    return scalarsIn(text, U_GC_N_MASK).size();
}

std::string joined(const std::vector<std::string>& parts, const std::string& by) {
    std::string out;
    for (const auto& part : parts)
        out += (out.empty() ? "" : by) + part;
    return out;
}

} // namespace

ContactsBridge::ContactsBridge(std::shared_ptr<platform::ContactsStore> store, std::function<WallTime()> now)
    : store_(std::move(store)), now_(std::move(now)) {}

std::string ContactsBridge::displayName(const platform::ContactCard& contact) {
    std::vector<std::string> parts;
    for (const auto* part : {&contact.givenName, &contact.familyName})
        if (!part->empty())
            parts.push_back(*part);
    if (!parts.empty())
        return joined(parts, " ");
    return contact.organization.empty() ? "(no name)" : contact.organization;
}

std::vector<platform::ContactCard> ContactsBridge::matching(const std::string& query, int limit) const {
    if (!store_->authorized()) {
        const std::string n = KitBrand::current().name;
        throw DeviceDataError(n + " can't read Contacts yet. Allow it in the " + n +
                              " app: Settings, Permissions.");
    }
    const auto wanted = static_cast<std::size_t>(std::max(limit, 0));
    std::vector<platform::ContactCard> found;
    try {
        found = store_->matchingName(query);
    } catch (const platform::ContactsReadError&) {
    }
    if (found.size() < wanted) {
        std::set<std::string> named;
        for (const auto& contact : found)
            named.insert(contact.id);
        const std::string lower = text::lowercased(query);
        const std::string queryDigits = digits(query);
        const bool byNumber = count(query) >= 4;
        std::vector<platform::ContactCard> extra;
        store_->enumerate([&](const platform::ContactCard& contact) {
            if (named.contains(contact.id))
                return true;
            bool matches = text::lowercased(contact.organization).find(lower) != std::string::npos;
            for (std::size_t i = 0; !matches && i < contact.emails.size(); ++i)
                matches = text::lowercased(contact.emails[i]).find(lower) != std::string::npos;
            for (std::size_t i = 0; !matches && byNumber && i < contact.phones.size(); ++i)
                matches = digits(contact.phones[i].number).find(queryDigits) != std::string::npos;
            if (matches)
                extra.push_back(contact);
            return found.size() + extra.size() < wanted;
        });
        found.insert(found.end(), extra.begin(), extra.end());
    }
    if (found.size() > wanted)
        found.resize(wanted);
    return found;
}

std::string ContactsBridge::lookup(const std::string& query, int limit) const {
    const auto found = matching(query, limit);
    if (found.empty())
        return "No contacts match \u201C" + query + "\u201D.";
    std::vector<std::string> lines;
    for (const auto& contact : found) {
        std::vector<std::string> parts{displayName(contact)};
        std::vector<std::string> work;
        for (const auto* part : {&contact.jobTitle, &contact.organization})
            if (!part->empty())
                work.push_back(*part);
        if (!work.empty())
            parts.push_back(joined(work, ", "));
        if (!contact.phones.empty()) {
            std::vector<std::string> numbers;
            for (const auto& phone : contact.phones)
                numbers.push_back(phone.label.value_or("phone") + ": " + phone.number);
            parts.push_back(joined(numbers, "; "));
        }
        if (!contact.emails.empty())
            parts.push_back(joined(contact.emails, "; "));
        if (!contact.postalAddresses.empty()) {
            std::string address = contact.postalAddresses.front();
            for (std::size_t at = address.find('\n'); at != std::string::npos;
                 at = address.find('\n', at + 2))
                address.replace(at, 1, ", ");
            parts.push_back(address);
        }
        lines.push_back("- " + joined(parts, " \u00B7 "));
    }
    return joined(lines, "\n");
}

std::vector<std::string> ContactsBridge::handlePatterns(const std::string& query) const {
    if (!store_->authorized())
        return {};
    std::vector<platform::ContactCard> found;
    try {
        found = matching(query, 5);
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> phones, emails;
    for (const auto& contact : found) {
        for (const auto& phone : contact.phones)
            phones.push_back(phone.number);
        emails.insert(emails.end(), contact.emails.begin(), contact.emails.end());
    }
    return MessagesQuery::patterns(phones, emails);
}

std::optional<std::string> ContactsBridge::name(const std::string& handle) {
    if (!store_->authorized())
        return std::nullopt;
    std::lock_guard hold(lock_);
    const WallTime now = now_();
    if (!index_ || now - index_->built > std::chrono::seconds(static_cast<int>(indexSeconds))) {
        Index fresh{now, {}};
        try {
            store_->enumerate([&](const platform::ContactCard& contact) {
                const std::string shown = displayName(contact);
                for (const auto& phone : contact.phones)
                    if (count(phone.number) >= 7)
                        fresh.names[lastTen(phone.number)] = shown;
                for (const auto& email : contact.emails)
                    fresh.names[text::lowercased(email)] = shown;
                return true;
            });
        } catch (const platform::ContactsReadError&) {
        }
        index_ = std::move(fresh);
    }
    const std::string key =
        handle.find('@') != std::string::npos ? text::lowercased(handle) : lastTen(handle);
    const auto found = index_->names.find(key);
    if (found == index_->names.end())
        return std::nullopt;
    return found->second;
}

} // namespace tandro::device
