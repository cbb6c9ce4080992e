#include "engine/json/Writer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Engine::Json {

struct Writer::Impl {
    rapidjson::StringBuffer Buffer;
    rapidjson::Writer<rapidjson::StringBuffer> Output{Buffer};
};

Writer::Writer() : _impl(std::make_unique<Impl>()) {}
Writer::~Writer() = default;

void Writer::Null() { _impl->Output.Null(); }
void Writer::Bool(bool value) { _impl->Output.Bool(value); }
void Writer::Int(long long value) { _impl->Output.Int64(value); }
void Writer::UInt(unsigned long long value) { _impl->Output.Uint64(value); }
void Writer::RawNumber(std::string_view literal) {
    _impl->Output.RawValue(literal.data(), literal.size(), rapidjson::kNumberType);
}
void Writer::String(std::string_view text) {
    _impl->Output.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}
void Writer::StartObject() { _impl->Output.StartObject(); }
void Writer::Key(std::string_view name) {
    _impl->Output.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}
void Writer::EndObject() { _impl->Output.EndObject(); }
void Writer::StartArray() { _impl->Output.StartArray(); }
void Writer::EndArray() { _impl->Output.EndArray(); }

std::string Writer::Text() const { return std::string(_impl->Buffer.GetString(), _impl->Buffer.GetSize()); }

}  // namespace Engine::Json
