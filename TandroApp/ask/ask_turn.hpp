#pragma once

#include "TandroApp/ask/ask_card.hpp"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

/// One question of an Ask conversation and its streamed answer.
struct AskTurn {
    /// The states of a turn; `failed` carries the text shown.
    struct State {
        struct failed {
            std::string text;
            bool operator==(const failed&) const = default;
        };
        struct sending {
            bool operator==(const sending&) const = default;
        };
        struct streaming {
            bool operator==(const streaming&) const = default;
        };
        struct done {
            bool operator==(const done&) const = default;
        };
        struct stopped {
            bool operator==(const stopped&) const = default;
        };

        std::variant<failed, sending, streaming, done, stopped> value{sending{}};

        bool operator==(const State&) const = default;
        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        /// The failure text, when failed.
        [[nodiscard]] std::optional<std::string> failure() const {
            if (const auto* f = std::get_if<failed>(&value))
                return f->text;
            return std::nullopt;
        }
    };

    /// A lowercase UUID; also the idempotency key of the turn's stream.
    std::string id{};
    std::string question{};
    std::vector<std::string> attachmentNames{};
    std::vector<std::string> attachmentIds{};
    /// The service's id of the turn, from `asked` or `start`.
    std::optional<std::string> turnId{};
    std::string reply{};
    std::vector<std::string> chips{};
    std::vector<AskCard> cards{};
    std::vector<std::string> notices{};
    /// Application paths to open, each once.
    std::vector<std::string> links{};
    /// The reply message's id, from `done`; reports need it.
    std::optional<std::string> replyId{};
    State state{};
    bool reported = false;

    bool operator==(const AskTurn&) const = default;

    /// Sending or streaming.
    [[nodiscard]] bool isActive() const { return state.is<State::sending>() || state.is<State::streaming>(); }
};

/// The turns of a conversation, read as a list of turns. Each turn is held once and shared with the copies
/// of the list (the transcript's rows keep one each) until it is written, so that telling a list from an
/// earlier copy compares only the turns written since: a streamed piece copies and compares one turn.
class AskTurns {
public:
    /// One turn as the list holds it; equal when it is the same turn or an equal one.
    class Shared {
    public:
        explicit Shared(std::shared_ptr<AskTurn> turn) : turn_(std::move(turn)) {}
        const AskTurn& operator*() const { return *turn_; }
        const AskTurn* operator->() const { return turn_.get(); }
        bool operator==(const Shared& other) const { return turn_ == other.turn_ || *turn_ == *other.turn_; }

    private:
        friend class AskTurns;
        std::shared_ptr<AskTurn> turn_;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = AskTurn;
        using difference_type = std::ptrdiff_t;
        using pointer = const AskTurn*;
        using reference = const AskTurn&;

        const_iterator() = default;
        reference operator*() const { return **at_; }
        pointer operator->() const { return &**at_; }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.at_ - b.at_;
        }
        bool operator==(const const_iterator&) const = default;
        auto operator<=>(const const_iterator&) const = default;

    private:
        friend class AskTurns;
        explicit const_iterator(std::vector<Shared>::const_iterator at) : at_(at) {}
        std::vector<Shared>::const_iterator at_{};
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using value_type = AskTurn;
    using size_type = std::size_t;

    AskTurns() = default;
    AskTurns(std::vector<AskTurn> turns) { // NOLINT(google-explicit-constructor): read as that list
        turns_.reserve(turns.size());
        for (auto& t : turns)
            push_back(std::move(t));
    }
    AskTurns(std::initializer_list<AskTurn> turns) : AskTurns(std::vector<AskTurn>(turns)) {}

    [[nodiscard]] std::size_t size() const { return turns_.size(); }
    [[nodiscard]] bool empty() const { return turns_.empty(); }
    const_iterator begin() const { return const_iterator(turns_.begin()); }
    const_iterator end() const { return const_iterator(turns_.end()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const AskTurn& operator[](std::size_t i) const { return *turns_[i]; }
    const AskTurn& at(std::size_t i) const { return *turns_.at(i); }
    const AskTurn& front() const { return *turns_.front(); }
    const AskTurn& back() const { return *turns_.back(); }
    /// The turns as held, for lists that keep what did not change.
    [[nodiscard]] const std::vector<Shared>& shared() const { return turns_; }

    // Writing a turn that another copy holds writes a copy of it.
    AskTurn& operator[](std::size_t i) { return own(turns_[i]); }
    AskTurn& back() { return own(turns_.back()); }
    void push_back(AskTurn turn) { turns_.emplace_back(std::make_shared<AskTurn>(std::move(turn))); }
    /// Replaces a turn without copying the one it replaces.
    void replace(std::size_t i, AskTurn turn) {
        turns_[i].turn_ = std::make_shared<AskTurn>(std::move(turn));
    }
    void clear() { turns_.clear(); }

    bool operator==(const AskTurns&) const = default;

private:
    static AskTurn& own(Shared& held) {
        if (held.turn_.use_count() != 1)
            held.turn_ = std::make_shared<AskTurn>(*held.turn_);
        return *held.turn_;
    }

    std::vector<Shared> turns_;
};

} // namespace tandro
