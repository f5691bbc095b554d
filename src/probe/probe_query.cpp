// The probe's state query, reduced to the answer for a query it does not know.
#include "probe/probe_query.hpp"

#include "core/text_encoding.hpp"

namespace game {

std::string ProbeJson_Quote(std::string_view text) {
    const std::string utf8 = Text_ToUtf8(text);
    std::string quoted = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            default:
                quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
                break;
        }
    }
    quoted += '"';
    return quoted;
}

void ProbeJsonWriter::Key(std::string_view key) {
    if (!first_) {
        text_ += ',';
    }
    first_ = false;
    text_ += ProbeJson_Quote(key);
    text_ += ':';
}

void ProbeJsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    text_ += ProbeJson_Quote(value);
}

std::string ProbeJsonWriter::CloseObject() {
    text_ += '}';
    return text_;
}

std::string Probe_AnswerQuery(const GameState& /*game*/, std::string_view query) {
    ProbeJsonWriter writer;
    writer.String("error", "unknown query");
    writer.String("query", query);
    return writer.CloseObject();
}

}  // namespace game
