// One pass over the expression text with a position and a nesting count; nothing is allocated.
#include "scenario/control_expression.hpp"

#include <cstddef>
#include <cstdint>

namespace game {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters only: bytes from 0x80 are other characters, whatever the encoding.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char UpperCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

template <typename Answerer, typename... Args>
bool Ask(const Answerer& answerer, Args... args) {
    return answerer ? answerer(args...) : false;
}

class Evaluator {
public:
    Evaluator(std::string_view text, const ControlExpressionState& state)
        : text_(text.substr(0, text.find('\0'))), state_(state) {}

    // A run of terms joined by the operator last seen: no precedence, and the operator stays in
    // force, so terms side by side after "&" are and-ed, and before any operator the later one
    // replaces the earlier. A ')' ends the chain and is consumed.
    bool Chain() {
        bool value = false;
        char pending = 0;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) {
                return value;
            }
            const char c = text_[pos_];
            if (c == ')') {
                ++pos_;
                return value;
            }
            if (c == '&' || c == '|') {
                pending = c;
                ++pos_;
                continue;
            }
            const bool term = Term();
            if (pending == '&') {
                value = value && term;
            } else if (pending == '|') {
                value = value || term;
            } else {
                value = term;
            }
        }
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipBlanks() {
        while (!AtEnd() && text_[pos_] == ' ') {
            ++pos_;
        }
    }

    bool Term() {
        SkipBlanks();
        switch (Peek()) {
            case '!':
                ++pos_;
                return Nested([this] { return !Term(); });
            case '(':
                ++pos_;
                return Nested([this] { return Chain(); });
            case '[':
                return Nested([this] { return CountList(); });
            default:
                return Leaf();
        }
    }

    // One nesting level more. At the limit the term is false and the evaluation ends as at the
    // end of the text.
    template <typename Inner>
    bool Nested(Inner inner) {
        if (depth_ + 1 >= kControlExpressionMaxNesting) {
            pos_ = text_.size();
            return false;
        }
        ++depth_;
        const bool value = inner();
        --depth_;
        return value;
    }

    // "[members] =N", "<N", ">N" or alone (at least one member true). Members are leaves and
    // parenthesised chains; a '!' or '[' met here is a false member of its own.
    bool CountList() {
        ++pos_;  // '['
        std::int64_t count = 0;
        for (;;) {
            SkipBlanks();
            if (AtEnd()) {
                return count > 0;
            }
            const char c = text_[pos_];
            if (c == ']') {
                ++pos_;
                break;
            }
            bool member = false;
            if (c == '(') {
                ++pos_;
                member = Nested([this] { return Chain(); });
            } else {
                member = Leaf();
            }
            if (member) {
                ++count;
            }
        }
        SkipBlanks();
        const char comparison = Peek();
        if (comparison != '=' && comparison != '<' && comparison != '>') {
            return count > 0;
        }
        ++pos_;
        SkipBlanks();
        const std::int64_t wanted = ReadNumber();
        switch (comparison) {
            case '=':
                return count == wanted;
            case '<':
                return count < wanted;
            default:
                return count > wanted;
        }
    }

    // The digits right at the position, wrapping in 32 bits; -1 when there are none.
    std::int32_t ReadNumber() {
        if (!IsDigit(Peek())) {
            return -1;
        }
        std::uint32_t value = 0;
        while (IsDigit(Peek())) {
            value = value * 10u + static_cast<std::uint32_t>(text_[pos_] - '0');
            ++pos_;
        }
        return static_cast<std::int32_t>(value);
    }

    static short Truncate16(std::int32_t value) {
        return static_cast<short>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
    }

    bool Leaf() {
        SkipBlanks();
        if (AtEnd()) {
            return false;
        }
        const char c = text_[pos_];
        if (IsLetter(c)) {
            ++pos_;
            switch (UpperCase(c)) {
                case 'B': {
                    const std::int32_t n = ReadNumber();
                    return n >= 0 && Ask(state_.b, static_cast<unsigned>(n));
                }
                case 'P':
                    return Ask(state_.p, static_cast<unsigned>(ReadNumber()));
                case 'G':
                    return Ask(state_.g);
                case 'O':
                    return Ask(state_.o, Truncate16(ReadNumber()));
                case 'E':
                    return Ask(state_.e, Truncate16(ReadNumber()));
                default:
                    return false;  // its digits, if any, make the next term
            }
        }
        if (IsDigit(c)) {
            const std::size_t start = pos_;
            while (IsDigit(Peek())) {
                ++pos_;
            }
            return pos_ - start == 1 && c == '1';
        }
        ++pos_;
        return false;
    }

    std::string_view text_;
    const ControlExpressionState& state_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

bool ControlExpression_Evaluate(std::string_view text, const ControlExpressionState& state) {
    if (text.empty()) {
        return true;
    }
    return Evaluator(text, state).Chain();
}

}  // namespace game
